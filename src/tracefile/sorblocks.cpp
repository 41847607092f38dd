// Reset values of the SOR block records, stored before every file is read.
#include "tracefile/sorblocks.h"

void SorMapBlock::Reset() {
    *this = SorMapBlock();
}

void SorFxdParams::Reset() {
    // The stamp, wavelength, pulse widths, data spacing, point count, group
    // index and window coordinates have no reset value.
    SorFxdParams fresh;
    fresh.dwDateTime = dwDateTime;
    fresh.wActualWavelength = wActualWavelength;
    fresh.wPulseWidths = wPulseWidths;
    fresh.dwDataSpacing = dwDataSpacing;
    fresh.dwDataPoints = dwDataPoints;
    fresh.nGroupIndex = nGroupIndex;
    fresh.nWindowCoords = nWindowCoords;
    *this = fresh;
}

void SorKeyEvent::Reset() {
    // The event code and the reflectance have no reset value.
    wNumber = 1;
    dwPropagationTime = 0;
    nAttenuation = 0;
    nLoss = 0;
    strTechnique = "2P";
    nMarkers = {};
    strComment.clear();
    Stored.strTechnique.clear();
    Stored.strComment.clear();
}

void SorKeyEvents::Reset() {
    // The event count and the return-loss fields have no reset value.
    strId = "KeyEvents";
    for (SorKeyEvent& e : Events) e.Reset();
    nEndToEndLoss = 0;
}

void SorBlocks::Reset() {
    MapBlock.Reset();
    GenParams.Reset();
    SupParams.Reset();
    FxdParams.Reset();
    KeyEvents.Reset();
    Cksum.Reset();
    // The values the program's own block carries are this file's alone: a
    // file without the block saves none of an earlier file's.
    UsrParams = SorUsrParams();
}
