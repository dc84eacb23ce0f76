// SaveLeftovers: the temporary files an interrupted atomic write leaves in a
// folder (".<name>.tmp-XXXXXX", see FileUtils::writeFileAtomically). A save
// killed between creating its temporary file and the rename leaves a whole
// copy behind; these are swept before the folder is written again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// "." + the target's name + ".tmp-" + six letters or digits; nothing else.
std::string atomicWriteTempPattern(const std::string& targetName);  // the mkostemp template
bool isAtomicWriteTempName(std::string_view fileName);

// Removes the regular files of the folder (not its subfolders, never through
// a link) whose names match; returns how many were removed.
std::size_t removeAtomicWriteLeftovers(const std::string& folder);

}  // namespace engine
