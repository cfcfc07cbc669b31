#pragma once

// The numeric I/O result codes that every file operation of the DOS layer
// reports: the DOS error numbers, plus the run-time codes 101 (a write that
// wrote fewer bytes than asked, the disk being full) and 990 (no transfer
// buffer could be had). 0 means success.

namespace platform {

enum DosError : int {
    NoError = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    NotEnoughMemory = 8,
    InvalidDrive = 15,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    WriteProtected = 19,
    DriveNotReady = 21,
    WriteFault = 29,
    ReadFault = 30,
    SharingViolation = 32,
    FileExistsAlready = 80,
    InvalidName = 123,
    DiskWriteError = 101,
    NoTransferBuffer = 990,
};

// Maps a host errno value to the DOS error number a DOS program would have
// seen for the same failure.
int dosErrorFromErrno(int hostErrno);

}  // namespace platform
