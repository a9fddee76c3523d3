// The gold and silver weighing imports of the main window: the two commands run on
// the window's timer, the record under the grid cursor and the record panel's
// GoToRecord, which brings the target record up and applies the imported data.

#include "core/ui/tool_icons.h"
#include "database/record_query.h"
#include "database/record_view.h"
#include "database/ui/record_view_panel.h"
#include "engine/cell.h"
#include "mainwindow/ui/main_window.h"
#include "sources/weighing_import.h"
#include "sources/weighing_import_command.h"

#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <utility>

namespace orvek {

namespace {

class TMainWeighingHost : public TWeighingImportHost {
public:
    explicit TMainWeighingHost(TfOrvek1& window)
        : window_(window)
    {
    }
    void SetTimerEnabled(bool enabled) override
    {
        if (enabled)
            window_.Timer1->start();
        else
            window_.Timer1->stop();
    }
    bool CurrentRecord(int& id, QString& name) override
    {
        TRecordView& view = window_.RecordPanel->View();
        if (view.CurrentRow() < 0)
            return false;
        id = view.CurrentRowID();
        name = view.Field(view.CurrentRow(), RecordAnswerFieldNumber(QStringLiteral("NazovMerania"))).toString();
        return true;
    }
    void GoToRecord() override
    {
        window_.RecordPanel->GoToRecord(ImportTargetRecordID, ImportTargetRecordName, [](TCell& root) {
            return root.ApplyImportedChartData(AssayRowCount, AssaySizesText, AssayValuesText, AssayDatesText);
        });
    }

private:
    TfOrvek1& window_;
};

// The button's picture: the theme's import with a coin of the metal's colour, gold or
// silver, at its corner.
QIcon MetalIcon(const QColor& colour)
{
    QPixmap picture = ToolIcon(QStringLiteral("document-import")).pixmap(22, 22);
    if (picture.isNull()) {
        picture = QPixmap(22, 22);
        picture.fill(Qt::transparent);
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(170));
    painter.drawEllipse(QRectF(12.5, 12.5, 8.5, 8.5));
    return QIcon(picture);
}

} // namespace

void TfOrvek1::SetImportPictures()
{
    ActionImportDataForRegulationDiagram_Au->setIcon(MetalIcon(QColor(230, 190, 60)));
    ActionImportDataForRegulationDiagram_Ag->setIcon(MetalIcon(QColor(200, 200, 205)));
}

void TfOrvek1::ConnectImportActions()
{
    // The last two buttons of the second tool bar, without menu items; UpdateActions
    // shows them in the weighing edition only. Their texts are the same in every
    // language.
    for (const auto& [action, symbol] : { std::pair { ActionImportDataForRegulationDiagram_Au, "Au" },
             std::pair { ActionImportDataForRegulationDiagram_Ag, "Ag" } }) {
        action->setText(QStringLiteral("Import údajov meraní ") + QLatin1String(symbol));
        action->setStatusTip(QStringLiteral("Import údajov pre Regulation diagram meraní ") + QLatin1String(symbol));
    }
    ToolBar2->addSeparator();
    ToolBar2->addActions({ ActionImportDataForRegulationDiagram_Au, ActionImportDataForRegulationDiagram_Ag });
    connect(ActionImportDataForRegulationDiagram_Au, &QAction::triggered, this, [this] {
        TMainWeighingHost host(*this);
        ImportWeighingData(0, host);
    });
    connect(ActionImportDataForRegulationDiagram_Ag, &QAction::triggered, this, [this] {
        TMainWeighingHost host(*this);
        ImportWeighingData(1, host);
    });
}

} // namespace orvek
