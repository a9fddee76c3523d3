#pragma once
// File permissions that hold for the tests as for any user. The tests may run as root,
// for whom the system passes over permissions: a read-only lock file, a folder nobody may
// write into or another user's file would not stop it. While a PermissionsApply lives,
// the thread that made it loses the capabilities that let root do so, and they come back
// when it ends; for another user it changes nothing.

namespace orvek::test {

class PermissionsApply {
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    bool dropped_ = false;
};

// Whether this process may give a file to another user (root may): the cases of files
// that belong to someone else need it.
bool CanChangeOwners();

// The id of a process that ran and has ended: the holder that a stale lock names.
long long EndedProcessId();

} // namespace orvek::test
