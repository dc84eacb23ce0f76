// The host's settings file as a packager writes it: comments, blank lines and
// stray text are not settings; a missing file leaves the host its defaults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hosts/HostSettings.h"

namespace fs = std::filesystem;

TEST(HostSettings, ReadsKeyValueLinesAndSkipsTheRest) {
    const fs::path file = fs::temp_directory_path() / ("velmora-host-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << "# addresses\n"
                           "\n"
                           "catalogue_url https://example.org/more?x=1\n"
                           "opener   /usr/bin/xdg-open  trailing words\n"
                           "lonely_key\n"
                           "  # an indented comment\n"
                           "catalogue_url https://example.org/last\n";
    const auto settings = ReadHostSettings(file.string());
    fs::remove(file);
    const std::map<std::string, std::string> expected{{"catalogue_url", "https://example.org/last"},
                                                      {"opener", "/usr/bin/xdg-open"}};
    EXPECT_EQ(settings, expected);
}

TEST(HostSettings, AMissingFileGivesNone) {
    EXPECT_TRUE(ReadHostSettings("/nonexistent/velmora/host_settings.txt").empty());
}
