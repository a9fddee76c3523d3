/*
 * Result-summary and wait-window services that record each call in public fields instead of
 * showing a window. Tests read those fields to check what was asked. Both classes delete copying
 * and each keeps a service pointer of its own kind in previous_.
 */
#pragma once
// Stand-ins for the result-summary and wait windows: installed for their lifetime, they
// record what they were asked and show nothing.

#include "core/services.h"

#include <QString>
#include <QStringList>

namespace orvek::test {

class ResultSummaryDouble : public ResultSummaryService {
public:
    ResultSummaryDouble();
    ~ResultSummaryDouble() override;
    ResultSummaryDouble(const ResultSummaryDouble&) = delete;
    ResultSummaryDouble& operator=(const ResultSummaryDouble&) = delete;

    // ShowAsToolOf and ShowCellSummary set Visible, Hide clears it, and IsVisible reports it back.
    bool IsVisible() override { return Visible; }
    void Hide() override { Visible = false; }
    void ShowAsToolOf(QObject* owner) override
    {
        Visible = true;
        Owner = owner;
    }
    void ShowCellSummary(TCell* cell) override
    {
        Visible = true;
        LastCell = cell;
        // Summaries counts every cell summary, while LastCell keeps only the latest.
        ++Summaries;
    }

    bool Visible = false;
    QObject* Owner = nullptr;
    TCell* LastCell = nullptr;
    int Summaries = 0;

private:
    ResultSummaryService* previous_ = nullptr;
};

class WaitWindowDouble : public WaitWindowService {
public:
    WaitWindowDouble();
    ~WaitWindowDouble() override;
    WaitWindowDouble(const WaitWindowDouble&) = delete;
    WaitWindowDouble& operator=(const WaitWindowDouble&) = delete;

    void Show(const QString& message) override;
    void Progress(int position, int total) override;
    void Hide() override;
    // The test sets CancelAnswer to choose what every call returns.
    bool Cancelled() override { return CancelAnswer; }

    bool Visible = false;
    QStringList Messages; // one per Show
    int ProgressCalls = 0;
    int LastPosition = 0, LastTotal = 0;
    int Hides = 0;
    bool CancelAnswer = false;

private:
    WaitWindowService* previous_ = nullptr;
};

} // namespace orvek::test
