// toursheet: one contact sheet of screenshots, each labelled with its file
// name (the step of the tour it shows), in the order given.
//   toursheet OUT.png SHOT.png...
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 6;
constexpr double kThumbW = 192, kThumbH = 256;  // a quarter of 768 x 1024
constexpr double kGap = 14, kLabelH = 26, kTitleH = 44;

// Drops the folder and the last extension, then turns dashes and underscores into spaces:
// "shots/03-main_menu.png" becomes "03 main menu".
std::string labelOf(const std::string& path) {
    std::string label = std::filesystem::path(path).stem().string();
    for (char& c : label)
        if (c == '-' || c == '_') c = ' ';
    return label;
}

}  // namespace

// Loads every shot before drawing, since the count sets the sheet's size. Returns 2 for too few
// arguments, 1 when a picture can't be read or the sheet can't be written, and 0 on success.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: toursheet OUT.png SHOT.png...\n");
        return 2;
    }
    std::vector<cairo_surface_t*> shots;
    std::vector<std::string> labels;
    for (int i = 2; i < argc; ++i) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(argv[i]);
        // Cairo reports a failed load through the surface's status, not a null pointer, so even
        // the failed surface has to be destroyed, along with the shots loaded before it.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "toursheet: cannot read %s: %s\n", argv[i],
                         cairo_status_to_string(cairo_surface_status(s)));
            cairo_surface_destroy(s);
            for (auto* d : shots) cairo_surface_destroy(d);
            return 1;
        }
        shots.push_back(s);
        labels.push_back(labelOf(argv[i]));
    }
    const int n = static_cast<int>(shots.size());
    // Rounds up so a part-filled row still gets its space: 7 shots give (7 + 5) / 6 = 2 rows, and
    // a sheet 1250 by 650.
    const int rows = (n + kColumns - 1) / kColumns;
    const int width = static_cast<int>(kGap + kColumns * (kThumbW + kGap));
    const int height = static_cast<int>(kTitleH + rows * (kThumbH + kLabelH + kGap) + kGap);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.97, 0.94, 0.95);
    cairo_paint(cr);

    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_set_source_rgb(cr, 0.45, 0.1, 0.25);
    cairo_move_to(cr, kGap, 30);
    cairo_show_text(cr, ("Velmora headless tour: " + std::to_string(n) + " steps").c_str());

    cairo_set_font_size(cr, 13);
    for (int i = 0; i < n; ++i) {
        const double x = kGap + (i % kColumns) * (kThumbW + kGap);
        const double y = kTitleH + (i / kColumns) * (kThumbH + kLabelH + kGap);
        const double sw = cairo_image_surface_get_width(shots[std::size_t(i)]);
        const double sh = cairo_image_surface_get_height(shots[std::size_t(i)]);
        // The smaller ratio keeps the whole shot visible in its proportions. 768 x 1024 scales by
        // 0.25 and fills the cell; 1024 x 768 scales by 0.1875 to 192 x 144, leaving 56 of the
        // dark cell above and below.
        const double scale = std::fmin(kThumbW / sw, kThumbH / sh);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kThumbW, kThumbH);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_fill(cr);
        cairo_translate(cr, x + (kThumbW - sw * scale) / 2, y + (kThumbH - sh * scale) / 2);
        cairo_scale(cr, scale, scale);
        // Set after the translate and scale, because cairo fixes a source to the transform in
        // force when it is set. The filter belongs to that source pattern, so it must be chosen
        // again for each shot.
        cairo_set_source_surface(cr, shots[std::size_t(i)], 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);

        cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
        cairo_move_to(cr, x + 2, y + kThumbH + 18);
        cairo_show_text(cr, labels[std::size_t(i)].c_str());
    }
    cairo_destroy(cr);
    // The status is kept so that the sheet and shots are released on both outcomes before it is
    // reported.
    const cairo_status_t status = cairo_surface_write_to_png(sheet, argv[1]);
    cairo_surface_destroy(sheet);
    for (auto* s : shots) cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "toursheet: cannot write %s: %s\n", argv[1], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
