#pragma once
// The project as the start-up sees it: the context records ask while they
// are read, and what the shell's start-up takes of the loaded settings and
// database (the shell's start-up services load the files themselves).

class cStageContext;

// Makes the project the answer to what records ask while they are read
// (before the database is loaded), for the whole process. Returns the
// context installed before.
cStageContext* InstallProjectContext(bool bTestPlay);

// What the shell's start-up takes of the loaded settings and database.
#include <string>
#include <vector>

#include "project/StartUpSteps.h"

STARTUPSYSTEM GetProjectStartUpSystem();
// The System.ini key list with its defaults, in list order.
std::vector<INIITEM> GetProjectIniItems();
// The wave file of every Sound.dat record (record 0 included).
std::vector<std::string> GetProjectSoundFiles();
