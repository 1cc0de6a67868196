#pragma once
// Running dovrel-cli under a shell's address-space limit, to show it stays within memory.

// A few hundred megabytes of address space: ample for the program and a picture of a
// few megabytes, far from the gigabyte a version 20 trial of a large series needs.
inline constexpr const char* kMemoryLimit = "ulimit -v 409600";

// AddressSanitizer reserves terabytes of address space for its shadow memory at start,
// which no address-space limit allows: under it these cases cannot run at all. Windows has
// no such limit, nor the shell.
#if defined(_WIN32)
inline constexpr bool kAddressSpaceCanBeLimited = false;
inline constexpr const char* kNoAddressSpaceLimit = "Windows has no ulimit -v and no POSIX shell";
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
inline constexpr const char* kNoAddressSpaceLimit = "AddressSanitizer's shadow memory does not fit under ulimit -v";
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
inline constexpr const char* kNoAddressSpaceLimit = "";
#endif
