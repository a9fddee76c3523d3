/*
 * Looks up the string-table texts that the window tables name and holds those tables. Composed
 * fetches a text by its number and may join ProgramName before or after it. A zero caption or hint
 * number gives an empty string, which the header says leaves that property of the control as it
 * is. The shared table is built once, in a function-local static. The template window's table is
 * the shared entries followed by its own, so the shared ones always come first and keep their
 * listed order. The picture-button names and the choice of web page are kept here as plain data
 * too.
 */
#include "database/template_window_texts.h"

#include "core/common_vars.h"
#include "core/string_table.h"

namespace orvek {

namespace {

// Fetches text number Text in the current language and applies the composition. For example,
// ProgramNameBefore with text 804 gives ProgramName + " " + text 804. Plain breaks out of the
// switch to the bare text, and the return after the switch also covers any value outside the enum.
QString Composed(int text, TWindowText::Compose composition)
{
    const QString part = GetString(text);
    switch (composition) {
    case TWindowText::ProgramNameBefore:
        return ProgramName + QLatin1Char(' ') + part;
    case TWindowText::ProgramNameAfter:
        return part + QLatin1Char(' ') + ProgramName;
    case TWindowText::Plain:
        break;
    }
    return part;
}

} // namespace

QString WindowTextCaption(const TWindowText& entry)
{
    // A zero Caption means the entry leaves the caption alone, so an empty QString is returned and
    // text 0 is never looked up.
    return entry.Caption ? Composed(entry.Caption, entry.Composition) : QString();
}

QString WindowTextHint(const TWindowText& entry)
{
    // The same rule holds for the hint. Entries such as the menus give 0 here and get an empty
    // string.
    return entry.Hint ? Composed(entry.Hint, entry.Composition) : QString();
}

// This is a function-local static, built on the first call; each later call returns the same const
// vector.
const QVector<TWindowText>& SharedWindowTexts()
{
    static const QVector<TWindowText> texts {
        // Menus; the four report menus take their text as hint too.
        { "MenuFile", 79, 0 },
        { "MenuNastroje", 80, 0 },
        { "MenuZobrazenie", 110, 0 },
        { "MenuZoom", 105, 0 },
        { "MenuZoom2", 105, 0 },
        { "MenuPomocnik", 81, 0 },
        { "menuValidation_in_Orvek2000", 936, 0 },
        { "menuValidacia", 888, 0 },
        { "menuAdministrator", 439, 0 },
        { "menuSaveToFile", 705, 705 },
        { "menuPrintPreview", 704, 704 },
        { "menuPrint", 703, 703 },
        { "menuCopy", 702, 702 },
        { "menuCopyToClipboard", 702, 0 },
        { "Editovaobsahbunky2", 118, 0 },
        // The diagram pane: its pages, the hints of its zoom combo and drop-down report
        // buttons, and its view actions.
        { "TabSheet_Struktura", 345, 0 },
        { "TabSheet_Poznamky", 347, 0 },
        { "TabSheet_VzorecPreNeistotu", 937, 0 },
        { "CheckBox_ZalomitText", 1092, 0 },
        { "ComboBox_Zoom", 0, 805 },
        { "ToolButton_Print", 0, 703 },
        { "ToolButton_PrintPreview", 0, 704 },
        { "ToolButton_Copy", 0, 702 },
        { "ToolButton_SaveToFile", 0, 705 },
        { "ActionShowMaxUncertainty", 815, 815 },
        { "ActionShowHideSummaryWindow", 806, 806 },
        { "ActionZvyraznitLenNenaplnene", 65, 66 },
        { "ActionZvyraznitLenExpirovane", 402, 402 },
        { "ActionStromRozbalit", 47, 48 },
        { "ActionStromZmensit", 51, 52 },
        { "ActionStromZvacsit", 53, 54 },
        // The folder-list panel: the hint of the group combo, the selection and the
        // folder actions.
        { "ComboBox_MainID", 0, 825 },
        { "ActionEnableDisableMultiselection", 868, 868 },
        { "ActionSelectAllRecords", 861, 861 },
        { "ActionUnSelectAllRecords", 862, 862 },
        { "ActionMoveSelectedRecordTo", 863, 863 },
        { "ActionInsertNewFolder", 816, 816 },
        { "ActionInsertNewSub_folder", 817, 817 },
        { "ActionRenameFolder", 818, 818 },
        { "ActionDeleteFolder", 819, 819 },
        { "ActionCollapseFolderStructure", 820, 820 },
        { "ActionExpandFolderStructure", 821, 821 },
        { "ActionNewGroupOfFolders", 822, 822 },
        { "ActionDeleteGroupOfFolders", 823, 823 },
        { "ActionRenameGroupOfFolders", 824, 824 },
        // The report outputs, the cell and record commands, undo.
        { "ActionSuhrnVelicin", 735, 735 },
        { "ActionVyberPreReport", 700, 700 },
        { "ActionShortReportSaveToFile", 713, 713 },
        { "ActionFullReportSaveToFile", 692, 692 },
        { "ActionCopyFullReport", 691, 691 },
        { "ActionCopyShortReport", 690, 690 },
        { "ActionReportPrint", 608, 608 },
        { "ActionReportPrintPreview", 606, 606 },
        { "ActionShortReportPrintPreview", 688, 688 },
        { "ActionShortReportPrint", 689, 689 },
        { "ActionEditovatObsahBunky", 67, 68 },
        { "ActionZobrazitVlastnostiBuniek", 59, 60 },
        { "ActionUndo", 368, 368 },
        { "ActionRedo", 369, 369 },
        { "ActionEditRecord", 349, 349 },
        { "ActionDeleteRecord", 350, 350 },
        // Help; the web page, the support mail and the about box name the program.
        { "ActionHelpGlossary", 410, 410 },
        { "ActionHelpContents", 411, 411 },
        { "ActionBrantel_HomePage", 804, 804, TWindowText::ProgramNameBefore },
        { "ActionKestravaTechnicalSupport", 771, 771, TWindowText::ProgramNameBefore },
        { "ActionAboutProgram", 408, 0, TWindowText::ProgramNameAfter },
    };
    return texts;
}

// Builds a new vector on each call: the shared entries first, then Own in the order given. Callers
// that use the result often keep it in a static, as TemplateWindowTexts does.
QVector<TWindowText> WithSharedWindowTexts(std::initializer_list<TWindowText> own)
{
    return SharedWindowTexts() + QVector<TWindowText>(own);
}

const QVector<TWindowText>& TemplateWindowTexts()
{
    // Built once, on first use, from the shared entries plus the template window's own. The
    // close-and-add action is one of the few entries whose hint number (389) differs from its
    // caption number (764).
    static const QVector<TWindowText> texts = WithSharedWindowTexts({
        { "MenuExit", 391, 0 },
        { "menuTemplate", 711, 0 },
        // Items of the diagram's pop-up menu.
        { "RovnicuZmenitNaVelicinu", 120, 0 },
        { "RovnicuZmenitNaNovuRovnicu", 122, 0 },
        { "VelicinuZmenitNaNovuRovnicu", 126, 0 },
        { "Vymazaoznaen1", 129, 0 },
        { "ZablokovaOdblokovaoznaen1", 130, 0 },
        { "PridatNovuNeistotuMainMenu", 131, 0 },
        { "ActionCloseWindowandAddTemplateToDB", 764, 389 },
        { "Label_Rovnice", 367, 0 },
        // Actions: caption and hint.
        { "ActionShowHistory", 525, 525 },
        { "ActionShowUnassigned", 886, 886 },
        { "ActionShowDeleted", 887, 887 },
        { "ActionShowAllTemplates", 809, 809 },
        { "ActionSearchTemplates", 810, 810 },
        { "ActionUrobitKopiuZaznamu", 709, 709 },
        { "ActionNewRecFromNewTree", 340, 340 },
        { "ActionNewRecFromFileTree", 651, 651 },
        { "ActionExportTreeToFileAs", 712, 712 },
        { "ActionRovnicaNaVelicinu", 31, 32 },
        { "ActionRovnicaNaInuRovnicuNovu", 33, 34 },
        { "ActionVelicinaNaRovnicuNovu", 37, 38 },
        { "ActionNeistotaNova", 41, 42 },
        { "ActionNeistotaVymazat", 43, 44 },
        { "ActionNeistotaAnoNie", 45, 46 },
        { "ActionCopyTemplate", 784, 784 },
        { "ActionTemplatePrintPreview", 785, 785 },
        { "ActionTemplatePrint", 786, 786 },
        { "ActionTemplateSaveAs", 783, 783 },
    });
    return texts;
}

const QStringList& TemplateWindowPictureButtons()
{
    // These are object names only, with no text numbers, because the captions of these buttons are
    // emptied rather than set.
    static const QStringList names { QStringLiteral("SpeedButton_EditData"), QStringLiteral("SpeedButton_MoveRecord"),
        QStringLiteral("SpeedButton_VymazatZaznam"), QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2"),
        QStringLiteral("SpeedButton3"), QStringLiteral("SpeedButton4"), QStringLiteral("SpeedButton_RenameGroup"),
        QStringLiteral("SpeedButton_VymazatRozdelenie"), QStringLiteral("SpeedButton_NoveRozdelenie") };
    return names;
}

QString ProductWebPage(int languageId)
{
    // Language 1 gets the Slovak page. Every other ID, including 0 or an unknown one, gets the
    // English page.
    return languageId == 1 ? QStringLiteral("https://www.example.org/orvek/sk/")
                           : QStringLiteral("https://www.example.org/orvek/en/");
}

} // namespace orvek
