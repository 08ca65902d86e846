#pragma once
// Where the application may keep its files, and the device language.
#include <string>

std::string PersistentDataPath();
std::string SystemLanguage();
