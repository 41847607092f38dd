#pragma once
// The levels of a one-trace DataPts block in dB: (65535 - value) / scale for
// every sample. A full trace has 65,535 of them and each open converts them
// all, so the division runs several samples at a time where the processor
// can; every form gives the same doubles, as IEEE division is exact to the
// last bit at any width.
#include <cstdint>

void SorLevelsToDb(const uint16_t* values, uint32_t count, double scale, double* out);

// The same one sample at a time, on every processor.
void SorLevelsToDbScalar(const uint16_t* values, uint32_t count, double scale, double* out);
