// A program directory in a temporary folder, the settings at their defaults, the
// layer started on the test's thread and the program's resources registered: what
// the main window needs before it is created.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "main_window.h"
#include "pmprf.h"
#include "test_env.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main window as start-up does; the toolbar is visible afterwards.
  void StartMainWindow();
  // Destroys the main window as the end of the program does.
  void CloseMainWindow();
  // Runs the message loop until it ends (a WM_QUIT for the client).
  void RunUntilQuit();
  // Handles the messages waiting in the queue.
  void Drain();

  // Profile values of application "Lumivane", as the program stores them.
  void WriteShortKey(const char* key, SHORT value);
  bool QueryShortKey(const char* key, SHORT* value);
  std::string QueryStringKey(const char* key);

  SWP FramePos();

  testenv::TempDir dir;
  testenv::MessageBoxRecorder boxes;
  HAB hab = 0;
  HMQ hmq = 0;
  HWND frame = 0;
  HWND client = 0;
};
