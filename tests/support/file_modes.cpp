// The thread's capabilities over file modes, and modes set for a while.
#include "file_modes.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace taviro::test {

namespace {

// Reading and writing whatever the mode, and changing the mode of another user's file; all sit in
// the first word of the sets.
constexpr unsigned kOverModes = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// A version 3 header makes the kernel fill two 32-bit words per set, hence the array of two; pid 0
// means the calling thread.
bool capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool set_capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

UserFileModes::UserFileModes()
{
    __user_cap_data_struct data[2]{};
    // A failed read or a thread without these capabilities leaves changed_ false, so the
    // destructor does nothing.
    if (!capabilities(data) || (data[0].effective & kOverModes) == 0)
        return;
    effective_ = data[0].effective;
    // Only the effective set loses the bits. They stay in the permitted set, which lets the
    // destructor raise them again.
    data[0].effective &= ~kOverModes;
    changed_ = set_capabilities(data);
}

UserFileModes::~UserFileModes()
{
    __user_cap_data_struct data[2]{};
    if (!changed_ || !capabilities(data))
        return;
    // The other sets go back as just read.
    data[0].effective = effective_;
    set_capabilities(data);
}

bool UserFileModes::bite(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(folder + "/mode-probe");
    // The mode binds later opens, not this creating one, so a second open has to test it.
    const int made = ::open(probe.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0444);
    if (made < 0)
        return false;
    ::close(made);
    const int fd = ::open(probe.constData(), O_WRONLY);
    // Another error, such as a missing file, is no proof that the mode refused.
    const bool refused = fd < 0 && errno == EACCES;
    if (fd >= 0)
        ::close(fd);
    ::unlink(probe.constData());
    return refused;
}

ModeFor::ModeFor(const QString& path, unsigned mode) : path_(QFile::encodeName(path))
{
    struct stat st {};
    if (::stat(path_.constData(), &st) != 0)
        return;
    // Drops the file type bits and keeps permissions, setuid, setgid and sticky.
    old_ = st.st_mode & 07777;
    ok_ = ::chmod(path_.constData(), mode) == 0;
}

ModeFor::~ModeFor()
{
    if (ok_)
        ::chmod(path_.constData(), old_);
}

}  // namespace taviro::test
