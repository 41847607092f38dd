#pragma once
// SOR files for the trace window's tests, made by the program's own writer.
#include <string>
#include <vector>

struct TestTrace {
    int points = 2000;
    double level = 20.0;           // dB of the first sample
    double slope = 0.0;            // dB added per sample
    std::vector<int> eventPoints;  // sample index of each event (the last is the fibre end)
    int byRange = 3;               // 10 km
    int nRange = 100000;           // the same in 0.1 m
    std::string model;
};

// Writes the trace as a SOR file at path; false when it cannot be written.
// The slots and the current slot are left as they were.
bool WriteTestSor(const std::string& path, const TestTrace& trace);
