/*
 * Draws text from glyphs rasterised on demand into one square, single-channel atlas. Layout wraps
 * the text, looks each character up through Find and adds a quad per visible glyph; Find
 * rasterises on a miss and packs the result in shelves. When no room is left, new glyphs are
 * refused until BeginFrame empties the atlas, so BeginFrame has to run before a frame's text is
 * laid out. TakeDirty tells the owner of the texture that the pixels have changed.
 */
#include "engine/render/TextAtlas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace parapet {

namespace {
constexpr int kWhiteBlock = 4;
constexpr int kPadding = 1;
}  // namespace

// Turns bytes into code points, with U+FFFD for each byte that does not fit the pattern. For C3 A9
// the lead byte gives 3 and the next adds its low six bits: (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = c;
        if (c < 0x80) {
            extra = 0;
        } else if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if ((c >> 4) == 0xE) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if ((c >> 3) == 0x1E) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        bool ok = i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a following valid character survives: E2 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// pixels_ is sized from size_, so size_ has to be declared first in the class.
TextAtlas::TextAtlas(int size) : size_(std::max(size, 64)), pixels_(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0) {
    Reset();
}

TextAtlas::~TextAtlas() {
    // Fonts must be closed before TTF_Quit. Entries can be null, because FontAt also stores failed
    // opens.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ownsTtf_) TTF_Quit();
}

// Opens both files once as a trial, so that a bad path is reported here and not at the first
// glyph. FontAt later opens them again for each size.
bool TextAtlas::Open(const std::string& regularPath, const std::string& boldPath, std::string* error) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        ownsTtf_ = true;
    }
    paths_[0] = regularPath;
    paths_[1] = boldPath;
    for (bool bold : {false, true}) {
        TTF_Font* probe = TTF_OpenFont(paths_[bold ? 1 : 0].c_str(), 16);
        if (!probe) {
            if (error) *error = "cannot open font " + paths_[bold ? 1 : 0] + ": " + TTF_GetError();
            return false;
        }
        TTF_CloseFont(probe);
    }
    open_ = true;
    return true;
}

TTF_Font* TextAtlas::FontAt(int pixelSize, bool bold) {
    if (!open_) return nullptr;
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(paths_[bold ? 1 : 0].c_str(), pixelSize);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored too, so it is not tried again at every lookup.
    fonts_[key] = font;
    return font;
}

// Forgets all glyphs but keeps the fonts. Glyph pointers and texture coordinates obtained earlier
// must not be used afterwards.
void TextAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (int y = 0; y < kWhiteBlock; ++y)
        for (int x = 0; x < kWhiteBlock; ++x) pixels_[static_cast<size_t>(y * size_ + x)] = 255;
    glyphs_.clear();
    // The first shelf starts to the right of the white block, so glyphs do not overwrite it.
    shelfX_ = kWhiteBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteBlock;
    full_ = false;
    dirty_ = true;
}

void TextAtlas::BeginFrame() {
    // Emptying waits for a new frame because quads already batched still refer to the present
    // layout.
    if (full_) Reset();
}

bool TextAtlas::TakeDirty() {
    bool was = dirty_;
    dirty_ = false;
    return was;
}

Vec2 TextAtlas::WhiteUv() const {
    // The centre of the white block lies two texels from its edges, so a filtered sample also
    // reads pure white. At size 512 it is 2 / 512.
    float c = (kWhiteBlock * 0.5f) / static_cast<float>(size_);
    return {c, c};
}

// Fills shelves from left to right and opens a new one below when a row is full. From x = 5, a
// glyph 10 wide and 12 high moves shelfX_ to 16, and the next shelf starts at y = 13.
bool TextAtlas::Pack(int w, int h, int& x, int& y) {
    if (w + kPadding > size_ || h + kPadding > size_) return false;
    if (shelfX_ + w + kPadding > size_) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    // A taller glyph may still raise the current shelf, since nothing lies below it yet.
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const TextAtlas::Glyph* TextAtlas::Find(uint32_t codepoint, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto key = std::make_tuple(codepoint, pixelSize, bold);
    auto it = glyphs_.find(key);
    // Stored glyphs are still returned when the atlas is full, so only new ones go missing for the
    // rest of the frame.
    if (it != glyphs_.end()) return &it->second;
    if (full_) return nullptr;
    TTF_Font* font = FontAt(pixelSize, bold);
    if (!font) return nullptr;
    if (!TTF_GlyphIsProvided32(font, codepoint)) {
        // Stops the recursion when the font lacks the fallback character as well.
        if (codepoint == '?') return nullptr;
        return Find('?', pixelSize, bold);
    }
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &g.advance);
    SDL_Color white{255, 255, 255, 255};
    // A space takes no room in the atlas; only its advance is needed.
    SDL_Surface* rendered = codepoint == ' ' ? nullptr : TTF_RenderGlyph32_Blended(font, codepoint, white);
    if (rendered) {
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (surface) {
            int x = 0, y = 0;
            if (!Pack(surface->w, surface->h, x, y)) {
                SDL_FreeSurface(surface);
                // The glyph is not stored, so it is tried again once the atlas has been emptied.
                full_ = true;
                return nullptr;
            }
            SDL_LockSurface(surface);
            for (int row = 0; row < surface->h; ++row) {
                // The pitch is in bytes and may include padding, so rows are stepped by it and not
                // by the width.
                const auto* src = static_cast<const uint32_t*>(surface->pixels) + row * (surface->pitch / 4);
                uint8_t* dst = &pixels_[static_cast<size_t>((y + row) * size_ + x)];
                // The glyph is rendered in white, so only alpha, the top byte, carries its shape;
                // the quad supplies the colour.
                for (int col = 0; col < surface->w; ++col) dst[col] = static_cast<uint8_t>(src[col] >> 24);
            }
            SDL_UnlockSurface(surface);
            g.width = surface->w;
            g.height = surface->h;
            float inv = 1.0f / static_cast<float>(size_);
            g.uv0 = {static_cast<float>(x) * inv, static_cast<float>(y) * inv};
            g.uv1 = {static_cast<float>(x + g.width) * inv, static_cast<float>(y + g.height) * inv};
            SDL_FreeSurface(surface);
            dirty_ = true;
        }
    }
    return &glyphs_.emplace(key, g).first->second;
}

int TextAtlas::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = FontAt(std::clamp(pixelSize, 4, 256), bold);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

// Adds up the same advances that Layout steps by, so measured and drawn widths agree. Measuring
// also rasterises glyphs not yet in the atlas.
float TextAtlas::MeasureWidth(std::string_view utf8, int pixelSize, bool bold) {
    float width = 0;
    for (uint32_t cp : DecodeUtf8(utf8))
        if (const Glyph* g = Find(cp, pixelSize, bold)) width += static_cast<float>(g->advance);
    return width;
}

// Breaks at each newline, and at spaces when maxWidth is positive. A word wider than maxWidth gets
// a line of its own and is not split. Empty text gives one empty line.
std::vector<std::string> TextAtlas::WrapLines(std::string_view utf8, int pixelSize, bool bold, float maxWidth) {
    std::vector<std::string> lines;
    // A width is the sum of its glyphs' advances, so a line grows by a space and a word without
    // measuring the whole line again.
    const bool wrap = maxWidth > 0;
    const float spaceWidth = wrap ? MeasureWidth(" ", pixelSize, bold) : 0;
    size_t start = 0;
    while (true) {
        size_t end = utf8.find('\n', start);
        std::string_view paragraph = utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string line;
        float lineWidth = 0;
        size_t p = 0;
        // Reaching p == size handles an empty paragraph, which stays a blank line, and a trailing
        // space, which is kept.
        while (p <= paragraph.size()) {
            size_t space = paragraph.find(' ', p);
            std::string_view word = paragraph.substr(p, space == std::string_view::npos ? std::string_view::npos : space - p);
            float wordWidth = wrap ? MeasureWidth(word, pixelSize, bold) : 0;
            // With words of 30, a space of 4 and a limit of 60, the second word would reach 64 and
            // so starts a new line.
            if (!line.empty() && wrap && lineWidth + spaceWidth + wordWidth > maxWidth) {
                lines.push_back(line);
                line.assign(word);
                lineWidth = wordWidth;
            } else {
                if (!line.empty()) {
                    line += ' ';
                    lineWidth += spaceWidth;
                }
                line.append(word);
                lineWidth += wordWidth;
            }
            if (space == std::string_view::npos) break;
            p = space + 1;
        }
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void TextAtlas::Layout(std::string_view utf8, int pixelSize, bool bold, const Rect& rect, TextAlignment alignment,
                       Color color, UiBatch& batch) {
    if (utf8.empty() || color.w <= 0 || !open_) return;
    pixelSize = std::clamp(pixelSize, 4, 256);
    std::vector<std::string> lines = WrapLines(utf8, pixelSize, bold, rect.width);
    int lineHeight = LineHeight(pixelSize, bold);
    float blockHeight = static_cast<float>(lineHeight) * static_cast<float>(lines.size());
    int a = static_cast<int>(alignment);
    // Relies on the alignments being numbered row by row from the top left: 7 gives column 1 and
    // row 2, bottom centre.
    int column = a % 3, row = a / 3;
    // Two lines of 20 in a rectangle 100 high start 30 below its top when centred. A block taller
    // than the rectangle runs over its edges.
    float top = row == 0 ? rect.y : row == 1 ? rect.y + (rect.height - blockHeight) * 0.5f : rect.y + rect.height - blockHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        float width = MeasureWidth(lines[i], pixelSize, bold);
        float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) * 0.5f : rect.x + rect.width - width;
        float y = std::round(top + static_cast<float>(lineHeight) * static_cast<float>(i));
        // Advances are whole numbers, so rounding the start once keeps each glyph of the line on
        // whole pixels.
        x = std::round(x);
        for (uint32_t cp : DecodeUtf8(lines[i])) {
            const Glyph* g = Find(cp, pixelSize, bold);
            // A missing glyph takes no width, just as in MeasureWidth.
            if (!g) continue;
            if (g->width > 0)
                batch.TexturedQuad({x, y, static_cast<float>(g->width), static_cast<float>(g->height)}, g->uv0, g->uv1, color);
            x += static_cast<float>(g->advance);
        }
    }
}

}  // namespace parapet
