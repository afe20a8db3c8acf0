#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct _TTF_Font;

namespace parapet {

/// Glyphs of the game's two fonts (regular and bold), rendered with SDL_ttf on first use at each
/// pixel size and packed into one single-channel atlas, whose top-left corner is a white block
/// for plain colour. Needs no GL: the renderer uploads Pixels() when TakeDirty() says so. When
/// the atlas fills up it starts over at the next BeginFrame (glyphs missing that frame are
/// skipped).
class TextAtlas {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit TextAtlas(int size = 1024);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    /// Checks that the font files open. False with the reason when one does not.
    bool Open(const std::string& regularPath = kRegularFont, const std::string& boldPath = kBoldFont,
              std::string* error = nullptr);
    bool IsOpen() const { return open_; }

    struct Glyph {
        Vec2 uv0{0}, uv1{0};  ///< atlas corners (top-left, bottom-right)
        int width = 0;        ///< the glyph's cell in pixels (cell top = line top)
        int height = 0;
        int advance = 0;      ///< pen advance in pixels
    };
    /// A glyph at a pixel size (baked now if new); nullptr when the atlas is full or the font
    /// lacks it.
    const Glyph* Find(uint32_t codepoint, int pixelSize, bool bold);
    /// Pixels from one line's top to the next.
    int LineHeight(int pixelSize, bool bold);
    /// Width in pixels of one line of UTF-8 text.
    float MeasureWidth(std::string_view utf8, int pixelSize, bool bold);
    /// Lines of text after wrapping words at `maxWidth` pixels (explicit newlines kept).
    std::vector<std::string> WrapLines(std::string_view utf8, int pixelSize, bool bold, float maxWidth);
    /// Lays text out in a rectangle (wrapped at its width, aligned as asked) as textured quads.
    void Layout(std::string_view utf8, int pixelSize, bool bold, const Rect& rect, TextAlignment alignment,
                Color color, UiBatch& batch);

    /// Starts a frame: clears the atlas if it filled up during the last one.
    void BeginFrame();
    int Size() const { return size_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    /// Whether the pixels changed since the last call.
    bool TakeDirty();
    /// Atlas coordinates of its white block.
    Vec2 WhiteUv() const;
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    _TTF_Font* FontAt(int pixelSize, bool bold);
    bool Pack(int w, int h, int& x, int& y);
    void Reset();

    int size_;
    std::vector<uint8_t> pixels_;
    std::string paths_[2];
    bool open_ = false;
    bool ownsTtf_ = false;
    bool dirty_ = true;
    bool full_ = false;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::map<std::tuple<uint32_t, int, bool>, Glyph> glyphs_;
};

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace parapet
