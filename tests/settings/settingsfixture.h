#pragma once
// The settings dialogs' tests: a program folder with the language files
// (English unless told), the simulated instrument on 127.0.0.1 with the
// application connected to it, recorded message boxes, and helpers for the
// program's INI file and the requests the instrument received.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "support/languagefolder.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"

class SettingsTest : public ConnectedTest {
protected:
    void SetUp() override {
        ResetApp();
        folder = std::make_unique<LanguageFolder>("English");
        ConnectedTest::SetUp();
        sim.ClearRequests();
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        ResetApp();
    }

    void SetIni(const char* section, const char* key, const std::string& value) {
        ASSERT_TRUE(folder->SetIniValue(section, key, value));
    }
    std::string Ini(const char* section, const char* key) const {
        return folder->IniValue(section, key);
    }
    std::string IniBytes() const { return TempProgramFolder::ReadFile(folder->IniPath()); }

    // A request as it goes out: its text and the NUL, CR, LF that end it.
    static std::string Request(const std::string& text) { return text + std::string("\0\r\n", 3); }
    // Makes the simulator fail the next request with this code: a wrong
    // echo or silence.
    void Fail(const std::string& code, bool silent) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        (silent ? plan.silent : plan.wrongEcho) = true;
        sim.AddFault(plan);
    }

    std::unique_ptr<LanguageFolder> folder;
    MessageLog messages;
};
