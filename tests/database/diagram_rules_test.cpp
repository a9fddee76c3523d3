// The rules of the diagram pane that both database windows share: the zoom of a window
// in its two steppings and the highlight modes.

#include "database/diagram_zoom.h"
#include "database/highlight_modes.h"

#include "core/common_vars.h"
#include "core/settings.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Every test starts at 100 % on preset 3 of six factors, with a step of 0.1. TearDown puts the
// same values back because these are globals that other tests also read.
class DiagramZoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZoomCoefficient = 1.0;
        ZoomPresetIndex = 3;
        ZoomStep = 0.1;
        ZoomPresetFactors = { 1.0f, 0.5f, 0.85f, 1.0f, 1.5f, 2.0f };
        ZoomPresetTexts[0] = "100%";
    }
    void TearDown() override { SetUp(); }
};

TEST_F(DiagramZoom, ExactStepsCompareTheExactValueSoAnEighthStepDownShows20Percent)
{
    TDiagramZoom zoom(TZoomStepping::Exact);
    zoom.Remember();
    QStringList captions;
    while (zoom.CanZoomOut()) {
        ASSERT_TRUE(zoom.ZoomOut());
        captions << ZoomCaption("M");
    }
    // From 1.0 in steps of 0.1, eight steps down reach 0.2, where CanZoomOut ends the loop.
    EXPECT_EQ(captions.size(), 8);
    EXPECT_EQ(captions.last(), "M (20%)");
    EXPECT_EQ(captions[6], "M (30%)");
    // Entry 0 of the presets shows the free zoom. Here values below 100 % carry two leading
    // spaces, while 300 % carries none.
    EXPECT_EQ(ZoomPresetTexts[0], "  20%");
    EXPECT_EQ(ZoomPresetIndex, 0);
    // Each step saves the new zoom as the window's own.
    EXPECT_EQ(zoom.SavedZoom, ZoomCoefficient);
    EXPECT_FALSE(zoom.ZoomOut());
    EXPECT_TRUE(zoom.CanZoomIn());

    ZoomCoefficient = 1.0;
    int steps = 0;
    // The cap of 100 ends the loop should CanZoomIn never turn false; from 1.0, 20 steps reach 300
    // %.
    while (zoom.CanZoomIn() && steps < 100) {
        ASSERT_TRUE(zoom.ZoomIn());
        ++steps;
    }
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(ZoomCaption("M"), "M (300%)");
    EXPECT_EQ(ZoomPresetTexts[0], "300%");
    EXPECT_TRUE(zoom.CanZoomOut());
}

TEST_F(DiagramZoom, ExactPresetsAndTheOwnZoomOfTheWindow)
{
    TDiagramZoom zoom(TZoomStepping::Exact);
    zoom.Remember();
    zoom.ZoomOut();
    zoom.ZoomOut();
    // Two steps down from 1.0 give 0.8.
    const double free = ZoomCoefficient;
    // A preset, then the combo's entry 0 again: the last free value comes back.
    ZoomPresetIndex = 4;
    zoom.ApplyPreset();
    EXPECT_EQ(ZoomCoefficient, 1.5);
    EXPECT_EQ(zoom.SavedZoomPreset, 4);
    ZoomPresetIndex = 0;
    zoom.ApplyPreset();
    EXPECT_NEAR(ZoomCoefficient, free, 1e-6); // kept as a single-precision factor
    EXPECT_EQ(ZoomCaption("M"), "M (80%)");
    // The factor is taken as it is: 85 % is 0.8500000238 in single precision.
    ZoomPresetIndex = 2;
    zoom.ApplyPreset();
    EXPECT_EQ(ZoomCoefficient, double(0.85f));

    // The template window changed the shared zoom; the main window takes its own back.
    ZoomPresetIndex = 0;
    ZoomCoefficient = free;
    zoom.Remember();
    ZoomCoefficient = 2.0;
    ZoomPresetIndex = 5;
    // RestoreOwnZoom puts back the zoom and preset saved by Remember, and returns false once they
    // already match.
    EXPECT_TRUE(zoom.RestoreOwnZoom());
    EXPECT_EQ(ZoomPresetIndex, 0);
    EXPECT_NEAR(ZoomCoefficient, free, 1e-6);
    EXPECT_EQ(ZoomPresetTexts[0], "  80%");
    EXPECT_FALSE(zoom.RestoreOwnZoom());
}

TEST_F(DiagramZoom, RoundedStepsStopAtTheBoundsAndTheWindowKeepsItsOwnZoom)
{
    TDiagramZoom zoom(TZoomStepping::Rounded);
    ZoomCoefficient = 2.75;
    int steps = 0;
    while (zoom.ZoomIn())
        ++steps;
    EXPECT_EQ(steps, 3); // 2.85, 2.95, 3.0
    EXPECT_DOUBLE_EQ(ZoomCoefficient, 3.0);
    EXPECT_FALSE(zoom.CanZoomIn());
    EXPECT_TRUE(zoom.CanZoomOut());
    // A free zoom selects preset 0.
    EXPECT_EQ(ZoomPresetIndex, 0);
    EXPECT_DOUBLE_EQ(zoom.SavedZoom, 3.0);

    ZoomCoefficient = 1.0;
    steps = 0;
    while (zoom.ZoomOut())
        ++steps;
    // From 1.0, seven steps of 0.1 reach 0.3, the lowest zoom of the rounded stepping.
    EXPECT_EQ(steps, 7);
    EXPECT_DOUBLE_EQ(ZoomCoefficient, 0.3);
    EXPECT_FALSE(zoom.CanZoomOut());
    EXPECT_EQ(ZoomCaption("Templates"), "Templates (30%)");
    EXPECT_EQ(ZoomPresetTexts[0], "  30%");

    // The main window changes the shared zoom; the template window takes its own back.
    ZoomPresetIndex = 2;
    zoom.ApplyPreset();
    EXPECT_EQ(ZoomCoefficient, 0.85); // to a millionth, not the single-precision factor
    EXPECT_EQ(ZoomCaption("T"), "T (85%)");
    ZoomCoefficient = 1.5;
    ZoomPresetIndex = 4;
    EXPECT_TRUE(zoom.RestoreOwnZoom());
    EXPECT_NEAR(ZoomCoefficient, 0.85, 1e-6);
    // The preset saved with the zoom, 2, comes back too, not the 4 set in between.
    EXPECT_EQ(ZoomPresetIndex, 2);
    EXPECT_FALSE(zoom.RestoreOwnZoom());
}

// One press of a highlight button: the action pressed and the mode in force, the model's facts,
// the answer given if asked, then the expected mode, message number, whether the question came and
// whether sensitivities are computed.
struct HighlightCase {
    const char* name;
    quint8 pressed, current;
    THighlightFacts facts;
    bool answerYes;
    quint8 mode;
    int message;
    bool asked, sensitivity;
};

TEST(HighlightModes, OnePressDecidesTheOnlyModeOn)
{
    const THighlightFacts unfilled { true, true, false };
    const THighlightFacts expired { true, false, true };
    const THighlightFacts complete { true, false, false };
    const HighlightCase cases[] = {
        { "unfilled on", 1, 0, unfilled, false, 1, 0, false, false },
        { "unfilled replaces expired", 1, 2, { true, true, true }, false, 1, 0, false, false },
        { "unfilled pressed again goes off", 1, 1, unfilled, false, 0, 0, false, false },
        { "nothing unfilled: 708, the mode on goes off", 1, 3, complete, false, 0, 708, false, false },
        { "expired on", 2, 1, expired, false, 2, 0, false, false },
        { "nothing expired: 652", 2, 0, complete, false, 0, 652, false, false },
        { "largest on computes the sensitivities", 3, 2, complete, false, 3, 0, false, true },
        { "largest pressed again goes off", 3, 3, complete, false, 0, 0, false, false },
        { "largest with unfilled cells, Yes highlights them", 3, 0, unfilled, true, 1, 0, true, false },
        { "largest with unfilled cells, No leaves all off", 3, 2, unfilled, false, 0, 0, true, false },
        { "no model", 1, 0, {}, false, 0, 0, false, false },
    };
    for (const HighlightCase& c : cases) {
        bool asked = false;
        // The lambda stands for the question to the user: it records that it was asked and gives
        // the case's answer.
        const THighlightOutcome out = PressHighlight(c.pressed, c.current, c.facts, [&] {
            asked = true;
            return c.answerYes;
        });
        EXPECT_EQ(out.Mode, c.mode) << c.name;
        EXPECT_EQ(out.Message, c.message) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(out.ComputeSensitivity, c.sensitivity) << c.name;
        // Whatever the outcome, at most one of the three actions shows as checked, and none when
        // the mode is 0.
        int checked = 0;
        for (quint8 action = 1; action <= 3; ++action)
            checked += HighlightChecked(action, out.Mode);
        EXPECT_EQ(checked, out.Mode == 0 ? 0 : 1) << c.name;
    }
}

} // namespace
