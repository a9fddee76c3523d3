/*
 * Drops and restores the calling thread's effective capabilities that bypass file permission and
 * ownership checks, using the raw capget and capset system calls with version-3 headers, whose
 * data spans two 32-bit words. PermissionsApply clears them on construction and, only if that
 * capset succeeded, sets them back on destruction. EndedProcessId starts a short process and waits
 * for it to end.
 */
#include "tests/support/file_permissions.h"

#include <QProcess>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvek::test {

namespace {

// On Linux these are capabilities 1, 2 and 3, so all three sit in data[0].
constexpr unsigned kPassOver[] = { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER };

bool Capabilities(__user_cap_data_struct (&data)[2])
{
    // Pid 0 in the header means the calling thread.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionsApply::PermissionsApply()
{
    __user_cap_data_struct data[2] {};
    if (!Capabilities(data))
        return;
    for (unsigned cap : kPassOver)
        data[cap / 32].effective &= ~(1u << (cap % 32));
    dropped_ = SetCapabilities(data);
}

PermissionsApply::~PermissionsApply()
{
    __user_cap_data_struct data[2] {};
    if (!dropped_ || !Capabilities(data))
        return;
    for (unsigned cap : kPassOver)
        data[cap / 32].effective |= data[cap / 32].permitted & (1u << (cap % 32));
    SetCapabilities(data);
}

bool CanChangeOwners()
{
    __user_cap_data_struct data[2] {};
    return Capabilities(data) && (data[CAP_CHOWN / 32].effective & (1u << (CAP_CHOWN % 32)));
}

long long EndedProcessId()
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ended.waitForStarted();
    const long long id = ended.processId();
    ended.waitForFinished();
    return id;
}

} // namespace orvek::test
