/*
 * Steps, bounds and presets of a diagram window's zoom, working on the shared globals
 * ZoomCoefficient and ZoomPresetIndex and on the window's saved copy in SavedZoom and
 * SavedZoomPreset. ZoomIn, ZoomOut and ApplyPreset pass the new value through Kept and then
 * Remember it as the window's own. RestoreOwnZoom puts that copy back when the shared value
 * differs. ZoomCaption formats the shared zoom as a per-cent caption.
 */
#include "database/diagram_zoom.h"

#include "core/common_vars.h"
#include "core/settings.h"

#include <algorithm>
#include <cmath>

namespace orvek {

double TDiagramZoom::Kept(double zoom) const
{
    // Exact stepping passes the value unchanged, so a step is neither rounded nor clamped.
    if (stepping_ == TZoomStepping::Exact)
        return zoom;
    // Repeated steps of 0.1 drift in binary; the zoom is kept to a millionth so that the
    // bounds are met exactly.
    return std::clamp(std::round(zoom * 1e6) / 1e6, kSmallestZoom, kLargestZoom);
}

void TDiagramZoom::Remember()
{
    SavedZoom = ZoomCoefficient;
    SavedZoomPreset = quint8(ZoomPresetIndex);
}

bool TDiagramZoom::RestoreOwnZoom()
{
    if (ZoomPresetIndex == SavedZoomPreset && ZoomCoefficient == SavedZoom)
        return false;
    ZoomPresetIndex = SavedZoomPreset;
    ZoomCoefficient = SavedZoom;
    // Only the free value, preset 0, has its preset text refreshed to show the restored
    // coefficient.
    if (ZoomPresetIndex == 0)
        UpdateZoomPresetText();
    return true;
}

bool TDiagramZoom::ZoomIn()
{
    if (!CanZoomIn())
        return false;
    // In Rounded stepping the clamp lands a step on the bound, so 0.4 - 0.1 gives exactly 0.3.
    ZoomCoefficient = Kept(ZoomCoefficient + ZoomStep);
    UpdateZoomPresetText();
    // The stepped zoom becomes this window's own, so a later RestoreOwnZoom in this window changes
    // nothing.
    Remember();
    return true;
}

bool TDiagramZoom::ZoomOut()
{
    if (!CanZoomOut())
        return false;
    ZoomCoefficient = Kept(ZoomCoefficient - ZoomStep);
    UpdateZoomPresetText();
    Remember();
    return true;
}

bool TDiagramZoom::CanZoomIn() const
{
    return ZoomCoefficient < kLargestZoom;
}

bool TDiagramZoom::CanZoomOut() const
{
    return ZoomCoefficient > kSmallestZoom;
}

void TDiagramZoom::ApplyPreset()
{
    // An index outside the factor table falls back to preset 3 and is written back, so -1 becomes
    // 3.
    const int index = ZoomPresetIndex >= 0 && ZoomPresetIndex < int(ZoomPresetFactors.size()) ? ZoomPresetIndex : 3;
    ZoomPresetIndex = index;
    ZoomCoefficient = Kept(ZoomPresetFactors[size_t(index)]);
    Remember();
}

QString ZoomCaption(const QString& captionBase)
{
    // nearbyint in the default rounding mode rounds half to even: 0.125 gives 12.5 and then 12.
    return captionBase + QStringLiteral(" (") + QString::number(qint64(std::nearbyint(ZoomCoefficient * 100)))
        + QStringLiteral("%)");
}

} // namespace orvek
