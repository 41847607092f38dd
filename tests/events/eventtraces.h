#pragma once
// SOR files for the event and marker tests, made by the program's writer
// through the scratch slot (which is put back afterwards).
#include <functional>
#include <string>
#include <vector>

struct EventTestTrace {
    int points = 5000;
    float samplingRate = 50.0f;  // MHz
    // dB of sample i (falling values are weaker signal).
    std::function<double(int)> level = [](int i) { return 30.0 - 0.001 * i; };
    std::vector<int> eventPoints;  // the last is the fibre end
    std::string model;
    int byRange = 3;
    int nRange = 100000;
};

bool WriteEventTestSor(const std::string& path, const EventTestTrace& trace);
