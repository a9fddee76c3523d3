/*
 * Builds report mark-up from a head block and a cell tree, renders it into a QTextDocument, and
 * then patches that document. The patches replace the diagram placeholder with a picture and
 * append footer lines, so both need the rendered document. A separate path fills a document with
 * the plain spreadsheet formula listing. Several steps read or write the shared globals
 * ReportFontOption, ReportFontName, ReportFontSize and MissingValuesText.
 */
#include "richtext/report_output.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "core/text_pieces.h"
#include "engine/evaluation.h"
#include "platform/dialogs.h"
#include "richtext/markup_render.h"
#include "richtext/report_texts.h"
#include "richtext/spreadsheet_listing.h"

#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace orvek {

namespace {

// The name under which the diagram picture is kept in a report document.
const QString kDiagramPictureName = QStringLiteral("orvek-report-diagram.png");

} // namespace

bool OutputSelectionAllows(int mode, int selectedCount)
{
    // Copy is always allowed, and any other mode needs exactly one selection. Only save mode warns
    // the user; other modes refuse silently.
    if (mode == kReportCopy || selectedCount == 1)
        return true;
    if (mode == kReportSave)
        MessageDlg(GetString(925), TMsgDlgType::mtWarning, mbCancel);
    return false;
}

QString ReportHeadText(const QList<TReportHeadLine>& lines)
{
    QString text;
    for (const TReportHeadLine& line : lines)
        text += HeadingMarkup + GetString(line.Label) + QStringLiteral(":[cf1] ") + line.Value + LineEnd;
    if (!text.isEmpty())
        text += LineEnd;
    return text;
}

QList<TReportHeadLine> TemplateShortReportHead(
    const QString& templateName, const QString& createdBy, const QString& createDate)
{
    // The numbers are string-table ids. The short head puts the template name first, while the
    // full head puts it last under id 612.
    return { { 333, templateName }, { 610, createdBy }, { 611, createDate } };
}

QList<TReportHeadLine> TemplateFullReportHead(
    const QString& createdBy, const QString& createDate, const QString& templateName)
{
    return { { 610, createdBy }, { 611, createDate }, { 612, templateName } };
}

QString ShortReportMarkup(const QList<TReportHeadLine>& head, TCell& root)
{
    return ReportHeadText(head) + ShortReportText(root);
}

QString FullReportMarkup(const QList<TReportHeadLine>& head, TCell& root)
{
    // Only the full report puts two extra line breaks between head and body.
    return ReportHeadText(head) + LineBreaks(2) + FullReportText(root);
}

void RenderReport(QTextDocument& document, const QString& markup)
{
    // The renderer is handed false here. Afterwards the global is set to 1, whatever it held
    // before.
    ReportFontOption = 0;
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, ReportFontOption != 0, &document, markup);
    ReportFontOption = 1;
}

bool ReplaceDiagramPlaceholder(QTextDocument& document, const QImage& picture)
{
    if (picture.isNull())
        return false;
    // The search starts at position 0, so only the first placeholder is replaced. If the picture
    // is null or no placeholder is found, the document is left unchanged.
    QTextCursor found = document.find(DiagramPlaceholder, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return false;
    // The fixed resource name links the image format to the picture. The width and height are set
    // to the picture's pixel size.
    document.addResource(QTextDocument::ImageResource, QUrl(kDiagramPictureName), picture);
    QTextImageFormat format;
    format.setName(kDiagramPictureName);
    format.setWidth(picture.width());
    format.setHeight(picture.height());
    found.insertImage(format);
    return true;
}

QStringList FormulaPageLines(TCell& root, const QString& firstEquationLine)
{
    const TSpreadsheetListing listing = SpreadsheetFormulas(root);
    // When any values are missing, the listing is reduced to its legend alone.
    if (!MissingValuesText.isEmpty())
        return { listing.ListingLegend };
    const QString blank = QStringLiteral(" ");
    const QString separator = GetString(1143);
    // The spreadsheet section comes first, then the program's own section with the given first
    // equation line. Each blank entry is a single space.
    return { QStringLiteral("*******************************  MS Excel  *******************************"), blank,
        separator, blank, listing.UcExpanded, blank, separator, blank, QStringLiteral("U\t=t(eff)*uc"),
        listing.TEffFormula, listing.EffFormula, blank, listing.ListingLegend, blank,
        QStringLiteral("*******************************  ") + ProgramName
            + QStringLiteral("  *******************************"),
        blank, separator, blank, firstEquationLine, blank, separator, blank, listing.UcSymbolic, blank,
        listing.SourceLines, blank };
}

void SetFormulaPage(QTextDocument& document, const QStringList& lines)
{
    document.clear();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFont(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        // A listing piece may hold several lines of its own.
        QString line = lines[i];
        // CRLF and lone CR become LF before the split, so "a\r\nb" fills two blocks.
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList parts = line.split(QLatin1Char('\n'));
        for (qsizetype j = 0; j < parts.size(); ++j) {
            if (j > 0)
                cursor.insertBlock(QTextBlockFormat(), format);
            cursor.insertText(parts[j], format);
        }
    }
    // The freshly built page counts as unmodified.
    document.setModified(false);
}

void AppendFooterLines(QTextDocument& document, const QFont* font)
{
    QTextCharFormat format;
    if (font) {
        format.setFont(*font);
    } else {
        QFont plain(ReportFontName);
        plain.setPointSize(ReportFontSize);
        format.setFont(plain);
    }
    // The weight is forced to normal, even when the given font is bold.
    format.setFontWeight(QFont::Normal);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (const QString& line : { PreviewFooterVersion, PreviewFooterNotice }) {
        // Each footer line opens a new block after the existing end, so the version and the notice
        // sit on lines of their own.
        cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(line, format);
    }
}

} // namespace orvek
