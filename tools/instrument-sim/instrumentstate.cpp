/*
 * Builds the starting state of a simulated instrument from a model name and a number of trace
 * points. ForModel fills in the parameter texts in the form the model speaks, then has MakeTrace
 * synthesise samples and events, sets the table packet counts for the model's generation and
 * stores its factory screen. Nothing here locks, so callers sharing a state must do that
 * themselves.
 */
#include "instrumentstate.h"

#include <algorithm>
#include <cmath>

namespace otdrsim {

bool InstrumentState::SpeaksSK7710Form() const {
    return model == "SK7710" || model == "RM5400";
}

Generation InstrumentState::GenerationOf(const std::string& modelName) {
    return modelName == "RM5100" ? Generation::Older : Generation::Newer;
}

void InstrumentState::SetGeneration(Generation generation) {
    const int packets = generation == Generation::Older ? 1 : 4;
    storage.zeroPackets = packets;
    storage.distancePackCount = packets;
}

InstrumentState InstrumentState::ForModel(const std::string& modelName, int points) {
    InstrumentState s;
    // Must come before SpeaksSK7710Form, which looks only at model.
    s.model = modelName;
    SamplingParameters& p = s.sampling;
    p.mode = "1";
    p.wavelength = "0";
    if (s.SpeaksSK7710Form()) {
        p.pulseWidth = "03";
        p.distanceRange = "05";
        p.mode = "0";
    } else {
        p.pulseWidth = "3";
        p.distanceRange = "5";
    }
    p.smoothing = "3";
    p.acqTime = "0:30";
    p.refractiveIndex = "23ca8";
    p.smoothingTimes = "7";
    p.samplingFields = "03e8";
    p.dataTypeSelect = "0";
    p.zeroExchMode = "1";
    p.noiseOffset = "01f4";
    p.resolution = "0";
    p.scatterCoeff = -79.0f;
    s.MakeTrace(points);
    s.SetGeneration(GenerationOf(modelName));
    s.storage.screen.image = FactoryScreen(modelName);
    return s;
}

void InstrumentState::MakeTrace(int points) {
    // Event positions are uint16_t, hence the upper bound; at least one point keeps the trace from
    // being empty.
    points = std::clamp(points, 1, 65535);
    samples.assign(static_cast<size_t>(points), 0);
    // A fibre of about three quarters of the trace: launch, steady loss, a
    // splice, a reflective connector, the far end, then noise.
    const int splice = points * 30 / 100;
    const int connector = points * 55 / 100;
    const int end = points * 78 / 100;
    // The fixed seed makes the trace repeatable: the same number of points gives the same samples.
    uint32_t seed = 12345;
    auto noise = [&seed](int amplitude) {
        // Unsigned arithmetic wraps without overflow trouble; the result lies between -amplitude
        // and +amplitude.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(2 * amplitude + 1)) -
               amplitude;
    };
    const double lossPerPoint = 0.2 * 4.09 / 1000.0;  // 0.2 dB/km at about 4 m a point
    for (int i = 0; i < points; ++i) {
        double db;
        if (i < 20) {
            db = 32.0 - i * 0.2;
        } else if (i <= end) {
            // Losses accumulate and reflections add on top: with 16000 points, sample 8800 is 28 -
            // 7.198 - 0.35 - 0.5 + 4 = 23.952 dB before noise.
            db = 28.0 - i * lossPerPoint;
            if (i >= splice) db -= 0.35;
            if (i >= connector) db -= 0.5;
            if (i >= connector && i < connector + 6) db += 4.0;
            if (i >= end - 2) db += 6.0;
        } else {
            db = 1.5;
        }
        int value = static_cast<int>(std::lround(db * 1000.0));
        samples[static_cast<size_t>(i)] = value + noise(i > end ? 900 : 20);
    }
    // Packets of equal length that cover the trace exactly.
    packetSamples = points;
    // The first divisor in this order wins, so 16000 points give 16 packets of 1000 and 2570 give
    // two of 1285. The final 1 guarantees a match.
    for (int candidate : {1000, 1285, 1024, 800, 500, 255, 100, 1}) {
        if (points % candidate == 0 && candidate <= points) {
            packetSamples = candidate;
            break;
        }
    }
    events.clear();
    // Section and total loss start at zero and are filled in below. The splice and connector
    // losses repeat the drops in the samples, so change both together.
    events.push_back({1, static_cast<uint16_t>(20), 0.0f, -45.0f, 0.0f, 0.0f, 0.0f, 25});
    events.push_back({0, static_cast<uint16_t>(splice), 0.35f, 0.0f, 0.2f, 0.0f, 0.0f,
                      static_cast<uint16_t>(splice + 5)});
    events.push_back({1, static_cast<uint16_t>(connector), 0.5f, -38.5f, 0.2f, 0.0f, 0.0f,
                      static_cast<uint16_t>(connector + 8)});
    events.push_back({2, static_cast<uint16_t>(end), 0.0f, -20.1f, 0.2f, 0.0f, 0.0f,
                      static_cast<uint16_t>(end + 10)});
    float total = 0.0f;
    for (size_t i = 0; i < events.size(); ++i) {
        float section =
            i == 0 ? 0.0f
                   : static_cast<float>((events[i].point - events[i - 1].point) * lossPerPoint);
        // For 16000 points the splice gets section 4780 x 0.000818 = 3.910 and total 4.260 dB.
        total += section + events[i].spliceLoss;
        events[i].section = section;
        events[i].totalLoss = total;
    }
}

}  // namespace otdrsim
