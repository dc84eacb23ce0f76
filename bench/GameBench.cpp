// Game benchmark: times the real program (velmora, headless, renderer gl,
// every frame finished) frame by frame, finish to finish, on the route of
// bench/screens.play (each screen at rest in rounds, each round beside the
// fill floor drawn alone in the same process, and the screen changes) and
// through the whole tour (scripts/tour.play between two floors). Each frame
// is timed twice: by the program (its --frame-log) and from outside by a
// preloaded glFinish shim (FinishShim.cpp); both are printed with how far
// they agree. Then, with xvfb-run, the CPU seconds per second of each screen
// at rest in a real window at the game's 60 frames a second. Also the
// pictures the texture cache holds per screen and the run's peak memory.
// Prints figures and judges nothing; the tour's frames go to a table (and a
// plot when gnuplot is there) for a look at its hitches.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the program as a child process up to three times and turns its per-frame logs into printed
// figures. main prepares a script for the route, the tour and the window in turn, and play runs
// one and fills a fresh Run with the script's labels, the log's rows and the shim's times. The
// reports then join rows to labels by script line number, cut them into blocks of one label, and
// divide frame times by those of a floor block. They rely on play having returned true, which
// means there is at least one row.
struct Row {
    int line = 0;
    std::string kind, scene;
    unsigned long long frame = 0;
    double ms = 0, outside = -1;  // finish to finish: the program's, the shim's (-1: none)
    // cpu() subtracts these between two rows, so both are used as running totals in seconds, not
    // as figures of one frame.
    double wall = 0, cpu = 0;
    long rssKb = 0;
    std::size_t textures = 0, uploaded = 0;
    double textureMb = 0;
};

// Both maps are keyed by the line number in the script that was actually played, the same number
// Row::line holds. A script generated with extra or missing lines therefore needs its own
// numbering here, not that of its source.
struct Run {
    std::vector<Row> rows;
    std::map<int, std::string> labels;  // script line → its comment
    std::map<int, std::string> commands;
    std::string outsideNote;
};

// Makes one shell word of any text. Nothing is special inside single quotes but the quote itself,
// so that one closes the word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Carriage returns count as blanks, so a script with Windows line ends gives the same labels and
// commands. Text of blanks only gives an empty string.
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits each line at its first '#'. "floor 120 nearest  # floor nearest" stores the command
// "floor" and the label "floor nearest". Blank and comment-only lines store nothing but still
// count, which keeps the numbers equal to the line numbers in the file.
void readScript(const fs::path& script, Run& run) {
    std::ifstream in(script);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        const auto hash = text.find('#');
        const std::string command = trim(text.substr(0, hash));
        if (command.empty()) continue;
        run.commands[line] = command.substr(0, command.find(' '));
        if (hash != std::string::npos) run.labels[line] = trim(text.substr(hash + 1));
    }
}

// Appends one Row for each line after the header, and returns false for a missing file or one
// without rows. The reports take rows.back() unchecked and depend on that.
bool readRows(const fs::path& log, Run& run) {
    std::ifstream in(log);
    std::string text;
    if (!std::getline(in, text)) return false;  // the header
    while (std::getline(in, text)) {
        std::istringstream f(text);
        Row r;
        // Fields go by position: index 5 is read past and not used, and a short line leaves the
        // rest empty, which the conversions turn into 0. A change of the log's columns has to be
        // followed here.
        std::string field[12];
        for (auto& x : field) std::getline(f, x, '\t');
        r.line = std::atoi(field[0].c_str());
        r.kind = field[1];
        r.scene = field[2];
        r.frame = std::strtoull(field[3].c_str(), nullptr, 10);
        r.ms = std::atof(field[4].c_str());
        r.wall = std::atof(field[6].c_str());
        r.cpu = std::atof(field[7].c_str());
        r.rssKb = std::atol(field[8].c_str());
        r.textures = std::strtoull(field[9].c_str(), nullptr, 10);
        r.textureMb = std::atof(field[10].c_str()) / (1024.0 * 1024.0);
        r.uploaded = std::strtoull(field[11].c_str(), nullptr, 10);
        run.rows.push_back(r);
    }
    return !run.rows.empty();
}

// The shim's finishes: one as the renderer starts, then one a frame.
void readOutside(const fs::path& times, Run& run) {
    std::ifstream in(times);
    std::vector<long long> t;
    for (long long v; in >> v;) t.push_back(v);
    // Signed on purpose: with fewer finishes than rows an unsigned difference would wrap to a huge
    // number and pass the check below.
    const std::ptrdiff_t extra = std::ptrdiff_t(t.size()) - std::ptrdiff_t(run.rows.size());
    if (t.empty()) {
        run.outsideNote = "no outside timing (the shim saw no glFinish)";
        return;
    }
    if (extra < 1) {
        run.outsideNote = "outside timing not aligned: " + std::to_string(t.size()) + " finishes for " +
                          std::to_string(run.rows.size()) + " frames";
        return;
    }
    // Finishes beyond one a frame (a capture's) would shift the rest: say so.
    if (extra != 1)
        run.outsideNote = "outside: " + std::to_string(extra - 1) + " finishes more than frames; aligned from the end";
    // Counts back from the last finish, so surplus ones are dropped at the front. With 100 rows
    // and 101 finishes extra is 1 and row 0 gets t[1] - t[0]; with 103 it is 3 and row 0 gets t[3]
    // - t[2]. At least one extra is needed for t[k - 1] to exist. Dividing by 1e6 takes
    // nanoseconds to the milliseconds of Row::ms.
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const std::size_t k = std::size_t(extra) + i;
        run.rows[i].outside = double(t[k] - t[k - 1]) / 1e6;
    }
}

struct Figures {
    double mean = 0, p99 = 0, max = 0;
    std::size_t n = 0;
};
// Takes a copy because it sorts. The p99 is the element at n * 99 / 100: of 300 values that is
// index 297, the third largest, while up to 100 values it is the maximum itself. No values give
// zeros and n = 0.
Figures figures(std::vector<double> v) {
    Figures f;
    f.n = v.size();
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    for (double x : v) f.mean += x;
    f.mean /= double(v.size());
    f.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    f.max = v.back();
    return f;
}
// An even count gives the mean of the middle two, so 1, 2, 4, 10 gives 3. Used over rounds, it
// keeps one disturbed round from moving the result much.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Consecutive rows of one label.
struct Block {
    std::string label;
    std::size_t from = 0, to = 0;  // rows [from, to)
};
// Neighbouring rows join when their labels are equal, even if they come from different script
// lines. Rows without a label open no block but do end one: "rest a" on rows 0 to 2, no label on
// row 3 and "rest a" on row 4 give [0, 3) and [4, 5), which the reports count as two rounds.
std::vector<Block> blocks(const Run& run) {
    std::vector<Block> out;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        auto it = run.labels.find(run.rows[i].line);
        const std::string label = it == run.labels.end() ? "" : it->second;
        if (!out.empty() && out.back().to == i && out.back().label == label && !label.empty()) {
            out.back().to = i + 1;
            continue;
        }
        if (!label.empty()) out.push_back({label, i, i + 1});
    }
    return out;
}

std::vector<double> column(const Run& run, const Block& b, bool outside) {
    std::vector<double> v;
    for (std::size_t i = b.from; i < b.to; ++i) v.push_back(outside ? run.rows[i].outside : run.rows[i].ms);
    return v;
}

// The floor block of a kind nearest to b (the same round).
const Block* nearestFloor(const std::vector<Block>& all, const Block& b, const std::string& kind) {
    // The result points into the caller's vector, so it holds only while that vector lives and is
    // not changed. It stays null when no block has exactly this label.
    const Block* best = nullptr;
    std::size_t bestGap = ~std::size_t{0};
    for (const Block& f : all) {
        if (f.label != kind) continue;
        // Distance in rows between the facing ends of the two blocks. For b = [100, 200) a floor
        // at [80, 95) is 5 away and one at [210, 220) is 10, so the first wins; on a tie the
        // earlier one stays. The min keeps the unsigned subtraction from wrapping.
        const std::size_t gap = f.from >= b.to ? f.from - b.to : b.from - std::min(b.from, f.to);
        if (gap < bestGap) bestGap = gap, best = &f;
    }
    return best;
}

// True only when the shell ran and ended with exit code 0. A status of -1 means no child could be
// started, and an end by signal is caught by WIFEXITED.
bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// env goes into the command line as it is, since it holds shell assignments; the paths go through
// quote() in play.
struct Paths {
    fs::path velmora, shim, out, resources;
    std::string env;  // prefix of every command
};

// Builds one shell command, waits for it, then loads what it wrote. The result is appended to, so
// the caller passes an empty Run, and on false it may be partly filled and should not be reported.
bool play(const Paths& p, const fs::path& script, const std::string& name, bool window, Run& result) {
    const fs::path dir = p.out / name;
    // Starts from an empty directory, so a log or saved data of an earlier run can't be taken for
    // this one's. Creating "data" creates the directory above it too.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::string cmd = p.env + " ";
    if (window) {
        // The env is needed here: xvfb-run takes its first argument after the options as the
        // command to start, and a bare assignment there would be taken for a program name.
        cmd += "xvfb-run -a -s '-screen 0 1024x1280x24' env SDL_VIDEODRIVER=x11 ";
    } else {
        // The shim's path is made absolute because the loader looks for a preload name without a
        // slash in the library directories, not in the current one. As assignments in front of the
        // command, these reach only this child.
        cmd += "SDL_VIDEODRIVER=offscreen LD_PRELOAD=" + quote(fs::absolute(p.shim).string()) +
               " VELMORA_FINISH_TIMES=" + quote((dir / "finishes.txt").string()) + " ";
    }
    cmd += quote(p.velmora.string()) + (window ? "" : " --headless --renderer gl") + " --frame 768x1024 --script " +
           quote(script.string()) + " --out " + quote(dir.string()) + " --data-dir " + quote((dir / "data").string()) +
           " --frame-log " + quote((dir / "frames.tsv").string());
    if (!p.resources.empty()) cmd += " --resources " + quote(fs::absolute(p.resources).string());
    cmd += " > " + quote((dir / "output.txt").string()) + " 2>&1";
    if (!run(cmd)) {
        std::printf("  (%s: the run failed; see %s)\n", name.c_str(), (dir / "output.txt").c_str());
        return false;
    }
    readScript(script, result);
    if (!readRows(dir / "frames.tsv", result)) return false;
    // A windowed run has no shim, so its rows keep outside at -1; cpu() doesn't read it.
    if (!window) readOutside(dir / "finishes.txt", result);
    return true;
}

// --- the screens ---------------------------------------------------------------------------------

void screens(const Run& r) {
    const std::vector<Block> all = blocks(r);
    struct Rounds {
        std::vector<double> mean, p99, max, floor, floorP99, nearest, outMean, outP99, outFloor, agree;
        std::string scene;
        std::size_t frames = 0;
    };
    // The map sorts by label, so this list keeps the order of first appearance for the table.
    std::vector<std::string> order;
    std::map<std::string, Rounds> by;
    for (const Block& b : all) {
        if (b.label.rfind("floor", 0) == 0) continue;
        const Block* fl = nearestFloor(all, b, "floor linear");
        const Block* fn = nearestFloor(all, b, "floor nearest");
        if (!fl) continue;
        if (!by.count(b.label)) order.push_back(b.label);
        Rounds& k = by[b.label];
        const Figures in = figures(column(r, b, false)), floor = figures(column(r, *fl, false));
        const Figures out = figures(column(r, b, true)), outFloor = figures(column(r, *fl, true));
        // Each round is divided by its own floor before the median is taken, so a machine that
        // slows down between rounds slows both sides of the ratio. A mean of 6 ms beside a floor
        // of 2 ms is 3.00 floors. The p99 and maximum are also divided by the floor's mean, which
        // gives all columns one unit.
        k.mean.push_back(in.mean / floor.mean);
        k.p99.push_back(in.p99 / floor.mean);
        k.max.push_back(in.max / floor.mean);
        k.floor.push_back(floor.mean);
        k.floorP99.push_back(floor.p99 / floor.mean);
        k.nearest.push_back(fn ? figures(column(r, *fn, false)).mean : 0);
        k.outMean.push_back(out.mean / outFloor.mean);
        k.outP99.push_back(out.p99 / outFloor.mean);
        k.outFloor.push_back(outFloor.mean);
        // Compares the two ratios, not the raw times: 3.06 floors from outside against 3.00 by the
        // program gives +2.0%.
        k.agree.push_back(100.0 * (out.mean / outFloor.mean) / (in.mean / floor.mean) - 100.0);
        k.scene = r.rows[b.to - 1].scene;
        k.frames += b.to - b.from;
    }
    std::printf("  %-19s %-13s %6s | %-20s | %-13s | %-14s | %s\n", "", "", "", "in floors, by itself", "from outside",
                "floor ms", "outside");
    std::printf("  %-19s %-13s %6s | %6s %6s %6s | %6s %6s | %6s %7s | %s\n", "what", "scene", "frames", "mean", "p99",
                "max", "mean", "p99", "linear", "nearest", "vs itself");
    for (const std::string& label : order) {
        const Rounds& k = by[label];
        std::printf("  %-19s %-13s %6zu | %6.2f %6.2f %6.2f | %6.2f %6.2f | %6.2f %7.2f | %+6.1f%%\n", label.c_str(),
                    k.scene.c_str(), k.frames, median(k.mean), median(k.p99), median(k.max), median(k.outMean),
                    median(k.outP99), median(k.floor), median(k.nearest), median(k.agree));
    }
    std::vector<double> fp99;
    for (auto& [label, k] : by) fp99.insert(fp99.end(), k.floorP99.begin(), k.floorP99.end());
    std::printf("  (each row: the median over its rounds of its frames, finish to finish, against the linear\n"
                "   floor drawn alone right beside them; the floor's own p99 is %.2f floors. from outside: the\n"
                "   same frames timed by the preloaded glFinish shim, and how far its mean is from the program's)\n",
                median(fp99));
    if (!r.outsideNote.empty()) std::printf("  (%s)\n", r.outsideNote.c_str());
}

// Pictures held on each screen at rest (at the end of its first round:
// anything the screen before left is still there or gone by then).
void memory(const Run& r) {
    std::printf("pictures the texture cache holds, each screen at rest:\n");
    std::printf("  %-19s %-13s %8s %8s %9s\n", "screen", "scene", "textures", "MB", "uploaded");
    std::map<std::string, bool> seen;
    for (const Block& b : blocks(r)) {
        if (b.label.rfind("rest", 0) != 0 || seen[b.label]) continue;
        seen[b.label] = true;
        // The block's last row, when the screen has been at rest longest. Later rounds of the same
        // label were skipped above.
        const Row& row = r.rows[b.to - 1];
        // substr(5) cuts off "rest ", so "rest home" is listed as "home".
        std::printf("  %-19s %-13s %8zu %8.1f %9zu\n", b.label.substr(5).c_str(), row.scene.c_str(), row.textures,
                    row.textureMb, row.uploaded);
    }
    double most = 0;
    for (const Row& row : r.rows) most = std::max(most, row.textureMb);
    std::printf("  most at any frame: %.1f MB; peak resident memory of the run: %.1f MB\n", most,
                double(r.rows.back().rssKb) / 1024.0);
}

// --- the tour ------------------------------------------------------------------------------------

void tour(const Run& r, const fs::path& out) {
    std::vector<double> floorMs, floorOut;
    for (const Block& b : blocks(r))
        if (b.label == "floor linear") {
            const auto v = column(r, b, false), o = column(r, b, true);
            floorMs.insert(floorMs.end(), v.begin(), v.end());
            floorOut.insert(floorOut.end(), o.begin(), o.end());
        }
    // The frames of all linear floor blocks are pooled into one mean. main puts one such block
    // before the tour and one after it, so a slow drift during the run is averaged into the unit.
    const double floor = figures(floorMs).mean, outFloor = figures(floorOut).mean;
    // A frame after a screenshot or a dump also pays for writing it.
    auto afterFile = [&](std::size_t i) {
        if (i == 0) return false;
        for (int line = r.rows[i - 1].line + 1; line <= r.rows[i].line; ++line)
            if (auto it = r.commands.find(line); it != r.commands.end() && (it->second == "shot" || it->second == "dump"))
                return true;
        return false;
    };
    std::vector<double> ms, outside;
    struct Worst {
        std::size_t row;
        double floors;
    };
    std::vector<Worst> worst;
    std::ofstream table(out / "tour-frames.tsv");
    table << "frame\tfloors\toutside_floors\tscene\tafter_file\n";
    std::size_t over = 0, files = 0;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const Row& row = r.rows[i];
        // Drops the floor's own rows from the figures and the table. The loop still runs over all
        // rows, because afterFile needs the true neighbour of each.
        if (row.kind != "game") continue;
        const bool file = afterFile(i);
        // Written before the frames after a file are left out, so the table and plot show them
        // too, marked 1 in the last column. A row without outside timing gets 0 there.
        table << row.frame << '\t' << row.ms / floor << '\t' << (row.outside >= 0 ? row.outside / outFloor : 0) << '\t'
              << row.scene << '\t' << (file ? 1 : 0) << '\n';
        if (file) {
            ++files;
            continue;
        }
        ms.push_back(row.ms);
        outside.push_back(row.outside);
        worst.push_back({i, row.ms / floor});
        // The 2.5 stands again in the text printed below and in the plot's line and its title;
        // change them together.
        if (row.ms / floor > 2.5) ++over;
    }
    // Closed here so that everything is on disk before gnuplot, a separate process, reads it.
    table.close();
    const Figures f = figures(ms), o = figures(outside);
    std::printf("the tour (%zu frames; %zu after a screenshot or dump left out), the floor %.2f ms (outside %.2f):\n",
                ms.size() + files, files, floor, outFloor);
    std::printf("  in floors:  mean %.2f  p99 %.2f  max %.2f   outside: mean %.2f  p99 %.2f  max %.2f   "
                "(%+.1f%% apart)\n",
                f.mean / floor, f.p99 / floor, f.max / floor, o.mean / outFloor, o.p99 / outFloor, o.max / outFloor,
                100.0 * ((o.mean / outFloor) / (f.mean / floor) - 1));
    std::printf("  frames over 2.5 floors: %zu; the worst:\n", over);
    std::sort(worst.begin(), worst.end(), [](const Worst& a, const Worst& b) { return a.floors > b.floors; });
    for (std::size_t k = 0; k < std::min<std::size_t>(8, worst.size()); ++k) {
        const Row& row = r.rows[worst[k].row];
        auto cmd = r.commands.find(row.line);
        std::printf("    frame %5llu  %5.2f floors (outside %5.2f)  %-13s line %d (%s)\n", row.frame, worst[k].floors,
                    row.outside / outFloor, row.scene.c_str(), row.line,
                    cmd == r.commands.end() ? "" : cmd->second.c_str());
    }
    if (!r.outsideNote.empty()) std::printf("  (%s)\n", r.outsideNote.c_str());
    double most = 0;
    for (const Row& row : r.rows) most = std::max(most, row.textureMb);
    std::printf("  pictures held at most %.1f MB; peak resident memory %.1f MB\n", most,
                double(r.rows.back().rssKb) / 1024.0);
    const fs::path png = out / "tour-frames.png";
    // The whole gnuplot program is one shell word, and quote() escapes the quotes inside it.
    // Columns 1, 2 and 5 are the table's frame, floors and after_file. 1/0 is undefined to
    // gnuplot, which skips such a point, and that is how one table feeds two differently drawn
    // series.
    const std::string plot =
        "gnuplot -e " +
        quote("set terminal pngcairo size 1400,500; set output '" + png.string() +
              "'; set xlabel 'frame'; set ylabel 'floors'; set yrange [0:*]; set key top left;"
              " plot '" + (out / "tour-frames.tsv").string() +
              "' using 1:($5==0?$2:1/0) with impulses lc rgb '#3060c0' title 'frame (finish to finish)',"
              " '' using 1:($5==1?$2:1/0) with points pt 7 ps 0.4 lc rgb '#c04040' title 'after a screenshot',"
              " 2.5 with lines lc rgb '#808080' dt 2 title '2.5 floors'") +
        " 2>/dev/null";
    if (std::system("command -v gnuplot >/dev/null 2>&1") == 0 && run(plot))
        std::printf("  frame by frame: %s (and %s)\n", png.c_str(), (out / "tour-frames.tsv").c_str());
    else
        std::printf("  frame by frame: %s (gnuplot draws it as a plot)\n", (out / "tour-frames.tsv").c_str());
}

// --- CPU in a window -----------------------------------------------------------------------------

void cpu(const Run& r) {
    std::map<std::string, std::vector<double>> by;
    std::vector<std::string> order;
    for (const Block& b : blocks(r)) {
        if (b.label.rfind("rest", 0) != 0 || b.from == 0) continue;
        // Measured from the row before the block, so the block's first frame is counted too; a
        // block at row 0 has no such row and is skipped. CPU going from 1.2 to 1.7 s while the
        // wall clock goes from 10 to 15 s gives 0.100.
        const Row &first = r.rows[b.from - 1], &last = r.rows[b.to - 1];
        // Without wall time passed there is nothing to divide by. A label whose rounds are all
        // skipped doesn't appear in the list.
        if (last.wall <= first.wall) continue;
        if (!by.count(b.label)) order.push_back(b.label);
        by[b.label].push_back((last.cpu - first.cpu) / (last.wall - first.wall));
    }
    std::printf("CPU seconds per second at rest, in a window at the game's 60 frames a second:\n");
    for (const std::string& label : order)
        std::printf("  %-19s %5.3f\n", label.c_str(), median(by[label]));
    std::printf("  (process user + system time over each rest span's wall time, median of its rounds)\n");
}

}  // namespace

int main(int argc, char** argv) {
    Paths p;
    fs::path screensPlay, tourPlay;
    bool window = true;
    // Options come in pairs of name and value. An unknown name is passed over with its value, and
    // a last name without a value is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--velmora") p.velmora = argv[i + 1];
        else if (a == "--shim") p.shim = argv[i + 1];
        else if (a == "--out") p.out = argv[i + 1];
        else if (a == "--resources") p.resources = argv[i + 1];
        else if (a == "--screens") screensPlay = argv[i + 1];
        else if (a == "--tour") tourPlay = argv[i + 1];
        else if (a == "--window") window = std::strcmp(argv[i + 1], "no") != 0;
    }
    if (p.velmora.empty() || p.shim.empty() || p.out.empty() || screensPlay.empty() || tourPlay.empty()) {
        std::fprintf(stderr,
                     "usage: game_bench --velmora BIN --shim LIB --out DIR --screens PLAY --tour PLAY [--window no]\n"
                     "                  [--resources DIR]\n");
        return 2;
    }
    fs::create_directories(p.out);
    // Made absolute because the shell would look for a bare name in PATH instead of the current
    // directory.
    p.velmora = fs::absolute(p.velmora);
    p.env = "SDL_AUDIODRIVER=dummy";

    Run screensRun;
    std::printf("each screen, the program timed frame by frame (%s):\n", p.velmora.c_str());
    // A failed run skips only its own reports; the next ones still start, and the exit code stays
    // 0.
    if (play(p, fs::absolute(screensPlay), "screens", false, screensRun)) {
        screens(screensRun);
        memory(screensRun);
    }

    // The tour between two floors of its own.
    const fs::path tourScript = p.out / "tour.play";
    {
        // The streams end with this scope, so the script is flushed before play starts the
        // program.
        std::ifstream in(tourPlay);
        std::ofstream t(tourScript);
        const char* floors = "floor 6\nfloor 120  # floor linear\nfloor 120 nearest  # floor nearest\n";
        t << floors << in.rdbuf() << "\n" << floors;
    }
    Run tourRun;
    if (play(p, fs::absolute(tourScript), "tour", false, tourRun)) {
        tour(tourRun, p.out);
    }

    if (!window) return 0;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        std::printf("CPU in a window: xvfb-run is not installed (Debian's xvfb), not measured\n");
        return 0;
    }
    // The screens' route in a window, the floors left out (a window shows the game only).
    const fs::path windowScript = p.out / "window.play";
    {
        std::ifstream in(screensPlay);
        std::ofstream w(windowScript);
        // A floor line becomes an empty line and is not removed, so the other commands keep the
        // line numbers they have in the screens' script.
        for (std::string line; std::getline(in, line);) w << (line.rfind("floor", 0) == 0 ? "" : line) << '\n';
    }
    Run windowRun;
    if (play(p, fs::absolute(windowScript), "window", true, windowRun)) cpu(windowRun);
    return 0;
}
