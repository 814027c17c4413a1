"""Whether the tests run in a sanitizer build, told by the runtimes loaded in this process."""


def loaded_sanitizer_runtimes():
    """Paths of the AddressSanitizer and UndefinedBehaviorSanitizer runtimes in this process."""
    with open("/proc/self/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/lib" in line}
    return sorted(p for p in paths if "/libasan.so" in p or "/libubsan.so" in p)
