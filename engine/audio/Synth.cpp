#include "engine/audio/Synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <thread>

namespace parapet {
namespace {

/// -1 dBFS: loud, with room for SDL_mixer's resampling to overshoot a little without clipping.
constexpr float kPeak = 0.891f;

/// FNV-1a, so that each clip's noise depends on its name only, not on what was made before it.
uint32_t SeedFor(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

/// Turns a rendered buffer into a clip: DC removed, edges of one-shots faded so they start and
/// end silent, peak normalised, rounded to 16 bits.
std::shared_ptr<AudioClip> Finish(std::string_view name, synth::Buffer buffer, bool loop) {
    constexpr int kRate = synth::kRate;
    // Raw pointers: these passes run over every sample, and unoptimised builds call a function
    // for each vector subscript.
    float* data = buffer.data();
    const std::size_t size = buffer.size();
    if (!loop) {
        // A DC blocker (20 Hz): the thumps' lopsided first half-cycles would otherwise leave an offset.
        const float r = std::exp(-synth::kTwoPi * 20.0f / kRate);
        float previousIn = 0.0f, previousOut = 0.0f;
        for (std::size_t i = 0; i < size; ++i) {
            const float y = data[i] - previousIn + r * previousOut;
            previousIn = data[i];
            previousOut = y;
            data[i] = y;
        }
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    // A constant shift keeps a loop continuous across its seam.
    const float mean = size > 0 ? static_cast<float>(sum / static_cast<double>(size)) : 0.0f;
    for (std::size_t i = 0; i < size; ++i) data[i] -= mean;
    if (!loop) {
        const std::size_t fadeIn = std::min(size / 2, synth::Samples(0.001));
        const std::size_t fadeOut = std::min(size / 2, synth::Samples(0.01));
        for (std::size_t i = 0; i < fadeIn; ++i) data[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
        for (std::size_t i = 0; i < fadeOut; ++i) data[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    }
    float peak = 0.0f;
    for (std::size_t i = 0; i < size; ++i) peak = std::max(peak, std::abs(data[i]));
    const float scale = peak > 0.0f ? kPeak * 32767.0f / peak : 0.0f;

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->sampleRate = kRate;
    clip->channels = 1;
    clip->loop = loop;
    clip->samples.resize(size);
    int16_t* samples = clip->samples.data();
    for (std::size_t i = 0; i < size; ++i) {
        const float v = std::round(data[i] * scale);
        samples[i] = static_cast<int16_t>(v > 32767.0f ? 32767.0f : (v < -32767.0f ? -32767.0f : v));
    }
    return clip;
}

std::shared_ptr<AudioClip> RenderRecipe(const SynthRecipe& recipe) {
    synth::Noise noise(SeedFor(recipe.name));
    return Finish(recipe.name, recipe.render(noise), recipe.loop);
}

/// One recipe and its clips, each made once.
struct RecipeSlot {
    explicit RecipeSlot(SynthRecipe r) : recipe(std::move(r)), described(Describe(recipe)) {}

    const SynthRecipe recipe;
    std::once_flag madeOnce;
    std::shared_ptr<const AudioClip> made;
    /// Set once `made` is filled; `made` never changes afterwards, so a reader that sees it set may
    /// read `made` without a lock.
    std::atomic<bool> ready{false};
    std::atomic<bool> workerStarted{false};
    /// The clip without samples, made with the slot, so that a first play mid-battle makes
    /// nothing. Never changes.
    const std::shared_ptr<const AudioClip> described;

    static std::shared_ptr<const AudioClip> Describe(const SynthRecipe& recipe) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = recipe.name;
        clip->loop = recipe.loop;
        clip->describedFrames = recipe.frames;
        return clip;
    }

    const std::shared_ptr<const AudioClip>& Make() {
        std::call_once(madeOnce, [this] {
            made = RenderRecipe(recipe);
            ready.store(true, std::memory_order_release);
        });
        return made;
    }
};

struct RecipeBook {
    std::mutex mutex;
    // Slots never move or go away once added: callers keep pointers to them without the lock.
    std::vector<std::unique_ptr<RecipeSlot>> slots;
};

// Never destroyed: a worker may still be making a clip while the process exits.
RecipeBook& TheRecipeBook() {
    static RecipeBook* book = new RecipeBook;
    return *book;
}

RecipeSlot* FindSlot(std::string_view name) {
    RecipeBook& book = TheRecipeBook();
    std::lock_guard lock(book.mutex);
    for (const auto& slot : book.slots)
        if (slot->recipe.name == name) return slot.get();
    return nullptr;
}

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

}  // namespace

bool Synth::Register(SynthRecipe recipe) {
    if (recipe.name.empty() || recipe.render == nullptr || recipe.frames == 0) return false;
    RecipeBook& book = TheRecipeBook();
    std::lock_guard lock(book.mutex);
    for (const auto& slot : book.slots)
        if (slot->recipe.name == recipe.name) return false;
    book.slots.push_back(std::make_unique<RecipeSlot>(std::move(recipe)));
    return true;
}

std::shared_ptr<const AudioClip> Synth::Make(std::string_view name) {
    // Each slot is filled once: a long clip being made blocks only callers of that clip.
    RecipeSlot* slot = FindSlot(name);
    return slot != nullptr ? slot->Make() : nullptr;
}

std::shared_ptr<const AudioClip> Synth::Made(std::string_view name) {
    RecipeSlot* slot = FindSlot(name);
    if (slot == nullptr || !slot->ready.load(std::memory_order_acquire)) return nullptr;
    return slot->made;
}

bool Synth::MakeInBackground(std::string_view name) {
    RecipeSlot* slot = FindSlot(name);
    if (slot == nullptr) return false;
    if (slot->ready.load(std::memory_order_acquire) || slot->workerStarted.exchange(true)) return true;
    std::thread([slot] { slot->Make(); }).detach();
    return true;
}

std::shared_ptr<const AudioClip> Synth::Describe(std::string_view name) {
    RecipeSlot* slot = FindSlot(name);
    if (slot == nullptr) return nullptr;
    return slot->described;
}

std::shared_ptr<AudioClip> Synth::Render(std::string_view name) {
    RecipeSlot* slot = FindSlot(name);
    return slot != nullptr ? RenderRecipe(slot->recipe) : nullptr;
}

std::vector<std::string> Synth::Names() {
    RecipeBook& book = TheRecipeBook();
    std::lock_guard lock(book.mutex);
    std::vector<std::string> names;
    names.reserve(book.slots.size());
    for (const auto& slot : book.slots) names.push_back(slot->recipe.name);
    return names;
}

bool WriteWav(const AudioClip& clip, const std::string& path) {
    if (clip.sampleRate <= 0 || clip.channels <= 0 || clip.channels > 0xFFFF) return false;
    const uint64_t dataBytes = static_cast<uint64_t>(clip.samples.size()) * 2u;
    if (dataBytes > 0xFFFFFFFFu - 36u) return false;
    const auto channels = static_cast<uint32_t>(clip.channels);
    const auto rate = static_cast<uint32_t>(clip.sampleRate);
    std::string bytes;
    bytes.reserve(44 + static_cast<std::size_t>(dataBytes));
    bytes += "RIFF";
    PutLE(bytes, static_cast<uint32_t>(36u + dataBytes), 4);
    bytes += "WAVEfmt ";
    PutLE(bytes, 16, 4);            // fmt chunk size
    PutLE(bytes, 1, 2);             // PCM
    PutLE(bytes, channels, 2);
    PutLE(bytes, rate, 4);
    PutLE(bytes, rate * channels * 2u, 4);  // bytes per second
    PutLE(bytes, channels * 2u, 2);         // bytes per frame
    PutLE(bytes, 16, 2);                    // bits per sample
    bytes += "data";
    PutLE(bytes, static_cast<uint32_t>(dataBytes), 4);
    for (int16_t s : clip.samples) PutLE(bytes, static_cast<uint16_t>(s), 2);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

}  // namespace parapet
