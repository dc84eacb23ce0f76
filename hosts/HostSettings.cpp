/*
 * Reads the file line by line into a map, splitting each on whitespace.
 */
#include "HostSettings.h"

#include <fstream>
#include <sstream>

std::map<std::string, std::string> ReadHostSettings(const std::string& path) {
    std::map<std::string, std::string> settings;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key, value;
        if (!(words >> key) || key[0] == '#') continue;  // blank, or a comment however indented
        // A key without a value is skipped; a repeated key keeps its last value.
        if (words >> value) settings[key] = value;
    }
    return settings;
}
