#pragma once
// A SQLite file system that passes everything to the system's and fails on request: a full disk
// (writes, growing the shared-memory index) or writes refused after a number of them. It lets
// tests open a real store file through it (Prefs::Open(file, FaultVfs::NAME)) and see what the
// game does when the disk fills up, on any machine and without a small disk to fill.

#include <string_view>

namespace engine {

class FaultVfs {
public:
    FaultVfs() = delete;

    static constexpr const char* NAME = "camber-fault";

    // Registers the file system (once; later calls do nothing). It is never the default.
    static void Register();

    // From now on every write fails as on a full disk, and so does mapping a new part of the
    // shared-memory index (what fails first when a store is opened on a full disk).
    static void FillDisk();
    // Lets `count` more writes through, then fails every further one as on a full disk.
    static void FailWritesAfter(int count);
    // Writes succeed again.
    static void FreeDisk();
};

}  // namespace engine
