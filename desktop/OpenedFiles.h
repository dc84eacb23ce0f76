// OpenedFiles: which data files a run asks for, each with the screen it was
// first asked for by: the screen being built (the one a scene change leads
// to) or else the one running, taken at the end of that frame. Also each
// change of that screen. The browser build splits its data into what the
// front screens need at once and what can come later from this record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/dump/StateDump.h"

struct SessionOptions;
namespace engine {
class Director;
}

class OpenedFiles {
public:
    struct File {
        std::string name, screen;
        std::uint64_t frame = 0;
    };
    struct Change {
        std::string from, to;
        std::uint64_t frame = 0;
    };

    // Wraps the session's data lookups and follows its frames; this object
    // must outlive the session.
    void attach(SessionOptions& options);

    const std::vector<File>& files() const { return _files; }
    const std::vector<Change>& changes() const { return _changes; }
    // {"files": [{name, screen, frame}], "changes": [{frame, from, to}]}
    Json toJson() const;

    // Called by the lookups and after each frame.
    void asked(const std::string& name);
    void frameDone(const engine::Director& director);

private:
    std::vector<File> _files;
    std::vector<std::size_t> _unattributed;  // indexes into _files of this frame
    std::vector<Change> _changes;
    std::vector<std::string> _seen;
    std::string _screen;
};
