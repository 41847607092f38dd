#pragma once
// The terminal and program download dialogs against the simulated
// instrument: a program folder with the language files, the application
// connected to the simulator on 127.0.0.1, recorded message boxes, the
// dialogs run modally with a script, and helpers for [TEST], the combo's
// entries and the requests the instrument received.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "remote/terminal.h"
#include "support/guiscript.h"
#include "support/languagefolder.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"

class TerminalTest : public ConnectedTest {
protected:
    using ConnectedTest::ConnectedTest;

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

    void SetTest(const char* key, const std::string& value) {
        ASSERT_TRUE(folder->SetIniValue("TEST", key, value));
    }
    // Switches the language file and the program's language index.
    void UseLanguage(const std::string& name, int index) {
        folder->Select(name);
        theApp.m_nLanguage = index;
    }

    // Runs a terminal modally; script runs once it has opened.
    void Run(const std::function<void(CTerminal&)>& script) {
        CTerminal dlg;
        ModalDriver driver;
        driver.Then([&](platform::CDialog&) { script(dlg); });
        dlg.DoModal();
    }

    static std::string Entry(const CTerminal& dlg, int index) {
        return dlg.GetLBText(CTerminal::IDC_COMMAND, index);
    }
    static int Selected(const CTerminal& dlg) { return dlg.GetCurSel(CTerminal::IDC_COMMAND); }
    // Selects entry index as the user does and presses Send.
    static void SendEntry(CTerminal& dlg, int index) {
        dlg.ChooseItem(CTerminal::IDC_COMMAND, index);
        dlg.Click(CTerminal::IDC_SEND);
    }

    std::unique_ptr<LanguageFolder> folder;
    MessageLog messages;
};
