#pragma once
#include <cstddef>
#include <cstdint>

/// The readers that take text from outside the program, each as one entry point that must never
/// crash, hang or run into undefined behaviour, whatever the bytes. The fuzz targets call them
/// with generated inputs; the test suite replays the kept corpus through the same functions.
namespace parapet::fuzz {

/// A scene document (its objects, templates, includes and overrides) built into a fresh world.
void Document(const std::uint8_t* data, std::size_t size);
/// A script of timed inputs (JSON lines).
void Script(const std::uint8_t* data, std::size_t size);
/// A gun file: parsed, checked and, when playable, written back and read again.
void GunFile(const std::uint8_t* data, std::size_t size);
/// A stored row's type tag and value columns, decoded.
void StoreValue(const std::uint8_t* data, std::size_t size);

}  // namespace parapet::fuzz
