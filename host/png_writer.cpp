/*
 * Encodes a composed screen as a PNG in memory and then puts it in place of the target file.
 * write_png collects row pointers, gets the library loaded at run time, runs encode and hands the
 * bytes to replace_file. An Encoding travels through libpng as its user pointer, so the callbacks
 * can add output and leave an error text there. Failures inside libpng come back by longjmp to
 * encode, which returns false; write_png turns that into an exception only after the C code has
 * been left.
 */
#include "host/png_writer.h"
#include "host/messages.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/file_replace.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// libpng, opened when the first picture is written: a run that writes none
// (most runs) neither loads it nor zlib, nor has their symbols bound.
class Libpng {
public:
    // Loaded once, on the first call. A failed load is kept as well: later calls see the same
    // missing() text and do not try again.
    static const Libpng& get() {
        static const Libpng library;
        return library;
    }
    // Empty when loaded, else why not.
    const std::string& missing() const { return missing_; }

    // The pointer types are taken from the declarations in png.h, so calls are checked against the
    // real signatures although nothing is linked. They may be null until missing() has been found
    // empty.
    decltype(&::png_create_write_struct) create_write_struct = nullptr;
    decltype(&::png_create_info_struct) create_info_struct = nullptr;
    decltype(&::png_destroy_write_struct) destroy_write_struct = nullptr;
    decltype(&::png_set_longjmp_fn) set_longjmp_fn = nullptr;
    decltype(&::png_longjmp) longjmp = nullptr;
    decltype(&::png_get_error_ptr) get_error_ptr = nullptr;
    decltype(&::png_get_io_ptr) get_io_ptr = nullptr;
    decltype(&::png_set_write_fn) set_write_fn = nullptr;
    decltype(&::png_set_IHDR) set_IHDR = nullptr;
    decltype(&::png_write_info) write_info = nullptr;
    decltype(&::png_write_image) write_image = nullptr;
    decltype(&::png_write_end) write_end = nullptr;

    Libpng(const Libpng&) = delete;
    Libpng& operator=(const Libpng&) = delete;

private:
    Libpng() {
        // Made from the header's own version numbers, so that the library opened matches the
        // declarations compiled in: 16 and 16 give "libpng16.so.16".
        const std::string name = "libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM) + ".so." + std::to_string(PNG_LIBPNG_VER_SONUM);
        take_locale_language();  // dlerror's words in the messages' language
        // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a
        // later call. RTLD_LOCAL keeps the library's symbols out of the lookups of others.
        handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* why = ::dlerror();
            // dlerror may return null; the file name then stands in, because an empty missing_
            // would mean loaded.
            missing_ = why != nullptr ? why : name;
            return;
        }
        bind(create_write_struct, "png_create_write_struct");
        bind(create_info_struct, "png_create_info_struct");
        bind(destroy_write_struct, "png_destroy_write_struct");
        bind(set_longjmp_fn, "png_set_longjmp_fn");
        bind(longjmp, "png_longjmp");
        bind(get_error_ptr, "png_get_error_ptr");
        bind(get_io_ptr, "png_get_io_ptr");
        bind(set_write_fn, "png_set_write_fn");
        bind(set_IHDR, "png_set_IHDR");
        bind(write_info, "png_write_info");
        bind(write_image, "png_write_image");
        bind(write_end, "png_write_end");
    }
    ~Libpng() {
        if (handle_ != nullptr) ::dlclose(handle_);
    }
    template <typename F>
    void bind(F& f, const char* symbol) {
        f = reinterpret_cast<F>(::dlsym(handle_, symbol));
        // Only the first missing symbol is kept; the binds after it still run.
        if (f == nullptr && missing_.empty()) missing_ = format(_("{1} not found in libpng"), {symbol});
    }

    void* handle_ = nullptr;
    std::string missing_;
};

// What one encode shares with its callbacks. An empty error means that libpng has given no
// message.
struct Encoding {
    const Libpng& png;
    std::string bytes;
    char error[256] = "";
};

// libpng requires that an error handler does not return. The message is copied first, cut to 255
// characters, then the jump lands at the setjmp in encode.
void on_error(png_structp png, png_const_charp message) {
    auto* e = static_cast<Encoding*>(Libpng::get().get_error_ptr(png));
    std::snprintf(e->error, sizeof e->error, "%s", message);
    e->png.longjmp(png, 1);
}

// Warnings are dropped; the picture is still written.
void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    static_cast<Encoding*>(Libpng::get().get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

void on_flush(png_structp) {}

// The picture as PNG bytes, in memory: the file is then written in one go,
// every write of it checked. Everything libpng may jump out of lives here,
// with nothing to unwind.
bool encode(png_bytep* rows, Encoding& out) {
    const Libpng& lib = out.png;
    png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
    if (png == nullptr) {
        std::snprintf(out.error, sizeof out.error, "%s", _("out of memory"));
        return false;
    }
    png_infop info = lib.create_info_struct(png);
    // libpng's errors from here on arrive as a second, nonzero return of setjmp. png and info are
    // set before it and not changed until the last destroy, so both still hold their values after
    // a jump and can be freed. Keep objects with destructors out of this function, since longjmp
    // would skip them.
    if (info == nullptr || setjmp(*lib.set_longjmp_fn(png, ::longjmp, sizeof(jmp_buf)))) {
        lib.destroy_write_struct(&png, &info);
        // Still empty when the info struct could not be made; after a jump, libpng's own message
        // stays.
        if (out.error[0] == '\0') std::snprintf(out.error, sizeof out.error, "%s", _("out of memory"));
        return false;
    }
    lib.set_write_fn(png, &out, on_write, on_flush);
    // 8 bits each of red, green and blue without alpha: libpng reads 3 * kWidth bytes from each
    // row pointer, 1920 for a width of 640.
    lib.set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib.write_info(png, info);
    lib.write_image(png, rows);
    lib.write_end(png, nullptr);
    lib.destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Replaced whole (host/file_replace.h).
void write_png(const fs::path& file, const Image& image) {
    // Always throws, so the code after each call to it runs only when that step succeeded.
    const auto fail = [&](const std::string& why) {
        throw std::runtime_error(format(_("cannot write {1}: {2}"), {file.string(), why}));
    };
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // No pixels are copied. The cast is there because libpng's row type is not const.
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
    }
    const Libpng& lib = Libpng::get();
    if (!lib.missing().empty()) fail(format(_("libpng cannot be loaded: {1}"), {lib.missing()}));
    Encoding png{lib};
    if (!encode(rows.data(), png)) fail(png.error);

    // Reached only with a complete picture, so a failed load or encode leaves an existing file as
    // it was.
    if (const int why = replace_file(file, png.bytes); why != 0) fail(reason(why));
}

}  // namespace host
