#pragma once
// The program started as a user starts it, with its trace view, in a
// temporary program folder; message boxes are recorded and file choosers
// answered by the test.
#include <gtest/gtest.h>

#include <memory>

#include "appstate/verdanex.h"
#include "platform/shell/winapp.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

class StartedTraceWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        messages.Clear();
    }
    void TearDown() override {
        gui.reset();
        ResetApp();
    }

    TempProgramFolder folder;
    MessageLog messages;
    FileChooser chooser;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};
