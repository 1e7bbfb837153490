// Host side of the plain file access: POSIX descriptors stored in the handle.
#include "foundation/file_io.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Descriptor 0 is a valid descriptor, so the handle stores fd + 1.
static FileHandle FromFd(int fd) { return fd < 0 ? nullptr : (FileHandle)(intptr_t)(fd + 1); }
// A null handle turns into descriptor -1, which the system calls refuse with an error.
static int ToFd(FileHandle f) { return (int)(intptr_t)f - 1; }

FileHandle FileOpenRead(const char* path) { return FromFd(open(path, O_RDONLY | O_CLOEXEC)); }

FileHandle FileCreate(const char* path, bool) {
    // The sharing flag is ignored here. The mode 0644 counts only when the file is newly created.
    return FromFd(open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

FileHandle FileOpenReadWrite(const char* path) { return FromFd(open(path, O_RDWR | O_CLOEXEC)); }

bool FileSetEnd(FileHandle f) {
    // Seeking by 0 only reads the position, which ftruncate needs as an explicit length.
    off_t at = lseek(ToFd(f), 0, SEEK_CUR);
    return at >= 0 && ftruncate(ToFd(f), at) == 0;
}

int32_t FileRead(FileHandle f, void* buffer, uint32_t count) {
    uint32_t done = 0;
    // One read may deliver less than asked, so it repeats until the count is reached or the file
    // ends.
    while (done < count) {
        ssize_t n = read(ToFd(f), (char*)buffer + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // An error gives -1 even when earlier passes read something; FileWrite instead reports
            // the bytes already written.
            return -1;
        }
        if (n == 0) break;
        done += (uint32_t)n;
    }
    return (int32_t)done;
}

int32_t FileWrite(FileHandle f, const void* buffer, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = write(ToFd(f), (const char*)buffer + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done ? (int32_t)done : -1;
        }
        done += (uint32_t)n;
    }
    return (int32_t)done;
}

bool FileSeek(FileHandle f, uint32_t offset) { return lseek(ToFd(f), (off_t)offset, SEEK_SET) >= 0; }

uint32_t FileTell(FileHandle f) {
    off_t at = lseek(ToFd(f), 0, SEEK_CUR);
    return at < 0 || (uint64_t)at > 0xFFFFFFFFull ? kFileNoPosition : (uint32_t)at;
}

uint32_t FileSize(FileHandle f) {
    struct stat st;
    if (fstat(ToFd(f), &st) != 0) return 0;
    // Compared before narrowing: a file of 4 GiB plus 10 bytes would otherwise pass for one of 10.
    return (uint64_t)st.st_size > 0xFFFFFFFFull ? 0 : (uint32_t)st.st_size;
}

void FileClose(FileHandle f) {
    if (f) close(ToFd(f));
}

// Ask right after the failed call, as a later one may overwrite errno.
uint32_t FileLastError() { return (uint32_t)errno; }
