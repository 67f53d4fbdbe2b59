// Build-time tool: turns the 32x32 product icon into the raw, non-premultiplied RGBA rows that the
// shell hands to GDK as its default window icon, so nothing is decoded or read at run time.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_to_rgba <in.png> <out.rgba>\n");
        return 2;
    }
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(argv[1], &error);
    if (!pixbuf) {
        std::fprintf(stderr, "png_to_rgba: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    if (gdk_pixbuf_get_n_channels(pixbuf) != 4 || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        std::fprintf(stderr, "png_to_rgba: expected 8-bit RGBA\n");
        g_object_unref(pixbuf);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror("png_to_rgba");
        g_object_unref(pixbuf);
        return 1;
    }
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    bool ok = true;
    for (int row = 0; row < height && ok; ++row) {
        ok = std::fwrite(pixels + static_cast<size_t>(row) * stride, 4, width, out) == static_cast<size_t>(width);
    }
    ok = (std::fclose(out) == 0) && ok;
    g_object_unref(pixbuf);
    return ok ? 0 : 1;
}
