// Hands a fuzz input to a reader as if it were a file of the show. Every
// reader takes its bytes through Platform::ReadFile, which serves carried
// files when no file on disk has the name, so the input is carried under a
// name no file has: the readers run unchanged, without a temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/Files.h"

namespace Fuzz {

// The name the input is carried under.
inline constexpr const char* input_name = "fuzz-input/input";

// Carries the bytes under input_name, with the given files beside it, as the
// only carried files. Nothing is copied: the bytes must outlive the reading.
void CarryInput(const std::uint8_t* data, std::size_t size, std::initializer_list<Platform::BundledFile> beside = {});

}  // namespace Fuzz

// libFuzzer's entry point: each target defines it; the replay driver
// (Replay.cpp) calls it for every kept input where libFuzzer is not built.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
