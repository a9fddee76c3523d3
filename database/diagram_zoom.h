#pragma once
// The zoom of a diagram window. Both database windows share the zoom globals
// (ZoomCoefficient, ZoomPresetIndex); each keeps a copy of its own and puts it back
// when it becomes current, so that a zoom chosen in one window never changes the
// other's.
//
// A step adds or takes ZoomStep within the bounds 0.3 and 3.0, in one of two ways:
// - Exact (the main window): the step works on the exact binary value and the bounds
//   are compared without rounding. From 1.0 the seventh step down gives
//   0.30000000000000016, still above 0.3, so an eighth step to about 0.2 (shown as
//   20 %) is taken before zooming out is disabled; a preset takes its single-precision
//   factor as it is.
// - Rounded (the template window): every new zoom is kept to a millionth and held
//   within the bounds, so steps end exactly at 0.3 and 3.0 and a preset gives 0.85,
//   not 0.8500000238.

#include <QString>
#include <QtGlobal>

namespace orvek {

inline constexpr double kLargestZoom = 3.0;
inline constexpr double kSmallestZoom = 0.3;

enum class TZoomStepping { Exact, Rounded };

class TDiagramZoom {
public:
    explicit TDiagramZoom(TZoomStepping stepping = TZoomStepping::Exact)
        : stepping_(stepping)
    {
    }

    // SavedZoom and SavedZoomPreset take the current zoom.
    void Remember();
    // When the shared zoom differs from this window's (the other window changed it),
    // the window's own is made current again, a free value with the text of preset 0.
    // True when it was: the caller then updates its zoom controls.
    bool RestoreOwnZoom();

    // One step up (ZoomIn) or down (ZoomOut): True when the zoom changed; the new zoom
    // is the free value (preset 0, with its text) and this window's own. False when the
    // bound was reached and nothing changed. After either, CanZoomIn and CanZoomOut give
    // the enabling of the two actions.
    bool ZoomIn();
    bool ZoomOut();
    bool CanZoomIn() const;
    bool CanZoomOut() const;

    // The preset request: ZoomCoefficient := the factor of ZoomPresetIndex, kept as this
    // window's own.
    void ApplyPreset();

    TZoomStepping Stepping() const { return stepping_; }

    double SavedZoom = 1.0;
    quint8 SavedZoomPreset = 3;

private:
    // Zoom as the stepping keeps it.
    double Kept(double zoom) const;

    TZoomStepping stepping_;
};

// CaptionBase + " (" + the zoom in per cent, rounded half to even + "%)".
QString ZoomCaption(const QString& captionBase);

} // namespace orvek
