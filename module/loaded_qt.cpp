/*
 * Finds, on Linux, the file of the Qt Core that the module's references are bound to, and any
 * second Qt Core in the process that already has an application. The module's own copy is told
 * apart by its load address, and the others are recognised by file name and then asked for their
 * application pointer. On other systems both functions return an empty string.
 */
#include "module/loaded_qt.h"

#include <QObject>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace morvath::python_wrapper {

#if defined(__linux__)

namespace {

// The path with every link resolved, so that one library has one name.
std::string canonical(const char *path)
{
    // When realpath fails, the path comes back as it was given.
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

bool isQtCore(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    // The 13 characters compared are the whole of "libQt6Core.so", so "libQt6Core.so.6" matches
    // while "libQt6Core5Compat.so.6" does not.
    return std::strncmp(slash ? slash + 1 : path, "libQt6Core.so", 13) == 0;
}

// The load address of the Qt Core that the module's own references resolve to.
const void *moduleQtCoreBase(std::string *path = nullptr)
{
    Dl_info info{};
    if (!dladdr(&QObject::staticMetaObject, &info))
        return nullptr;
    if (path && info.dli_fname)
        *path = canonical(info.dli_fname);
    return info.dli_fbase;
}

} // namespace

std::string moduleQtCoreLibrary()
{
    std::string path;
    moduleQtCoreBase(&path);
    return path;
}

std::string foreignQtApplicationLibrary()
{
    struct Search
    {
        const void *ours;
        std::vector<std::string> others;
    } search{moduleQtCoreBase(), {}};
    // Without the module's own address, its own Qt would be taken for a foreign one.
    if (!search.ours)
        return {};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *search = static_cast<Search *>(data);
            if (info->dlpi_name && isQtCore(info->dlpi_name) &&
                reinterpret_cast<const void *>(info->dlpi_addr) != search->ours)
                search->others.emplace_back(info->dlpi_name);
            // A non-zero result would end the walk at this library.
            return 0;
        },
        &search);
    for (const std::string &other : search.others) {
        // RTLD_NOLOAD only yields a handle to a library that is still loaded; dlclose below gives
        // back the reference it takes.
        void *library = dlopen(other.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            continue;
        // QCoreApplication::self, the application of that Qt.
        auto *application = static_cast<void **>(dlsym(library, "_ZN16QCoreApplication4selfE"));
        // Read before dlclose, since the pointer lies in the library's own memory.
        const bool exists = application && *application;
        dlclose(library);
        if (exists)
            return canonical(other.c_str());
    }
    return {};
}

#else

std::string moduleQtCoreLibrary()
{
    return {};
}

std::string foreignQtApplicationLibrary()
{
    return {};
}

#endif

} // namespace morvath::python_wrapper
