// Seam between the GPI family and the window family (internal to the layer).
// A presentation space that paints on a QPainter, in PM coordinates: origin at the
// lower left of the device, y upwards.
#pragma once

#include "pmtypes.h"

class QPainter;

// A PS drawing on `painter`, whose device is `deviceHeight` pixels high.
HPS PmGpiCreatePaintPS(QPainter* painter, LONG deviceHeight);
void PmGpiDestroyPaintPS(HPS hps);
// The painter behind a PS, or 0 when it has none.
QPainter* PmGpiPainter(HPS hps);
LONG PmGpiDeviceHeight(HPS hps);
