"""Prints where the module is installed under PREFIX, relative to it, for the interpreter that runs
this script: python cmake/python_install_dir.py PREFIX

In a virtual environment, and for an interpreter of upstream's layout (pyenv's, one built into
/usr/local), that is its platlib (lib/python3.13/site-packages). Debian's own interpreter, outside
a virtual environment, reads its packaged modules from /usr/lib/python3/dist-packages and a local
administrator's from /usr/local/lib/python3.13/dist-packages, and no site-packages at all.
"""

import os
import sys
import sysconfig

RELATIVE = {"base": ".", "platbase": "."}


def install_dir(prefix):
    debian = "deb_system" in sysconfig.get_scheme_names() and sys.prefix == sys.base_prefix
    if not debian:
        return sysconfig.get_path("platlib", vars=RELATIVE)
    if os.path.normpath(prefix) == "/usr":
        return sysconfig.get_path("platlib", "deb_system", vars=RELATIVE)
    # posix_local is the /usr/local scheme, spelled relative to /usr: local/lib/python3.13/...
    return os.path.relpath(sysconfig.get_path("platlib", "posix_local", vars={"base": "/usr", "platbase": "/usr"}),
                           "/usr/local")


if __name__ == "__main__":
    print(os.path.normpath(install_dir(sys.argv[1])))
