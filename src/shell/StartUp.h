#pragma once
// The start-up loader that brings the whole game up between the creation of
// the main window and the start of the game thread, and the shutdown that
// releases what it set up.
#include "project/StartUpSteps.h"

IStartUpServices& GetStartUpServices();
void SetStartUpServices(IStartUpServices* p);   // null restores the default

// The run's start: 1 success, 0 failure, START_STOPPED when a termination
// signal ended it (the caller then runs Shutdown). A command line of 260
// bytes or more is cut to fit.
constexpr int START_STOPPED = -1;
int LoadStartUp(const char* pszCmdLine, int bMaximizeShow);
void Shutdown();

// A step of the program's start, where a test may hold it (HoldAtStep).
// True when a termination signal has come: the start ends there, as the
// close it is, and the report (once the logs exist) says where.
bool StartStopsAt(const char* pszStep);
// The same without the hold: after a step that may have shown a box, which
// a signal closes with its cancelling answer.
bool StartStopped(const char* pszStep);
