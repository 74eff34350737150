#!/usr/bin/env python3
"""Our two fixes to qemu's linux-user i386 emulation, inserted into qemu 10.0.2.

1. A fault's trap number must reach the guest's signal context (sigcontext.trapno),
   as the kernel's does: Wine reads it to tell an access violation from an illegal
   instruction. cpu_exec() has reset the exception index by the time pending signals
   are delivered, so the cpu loop puts the trap number back while they are processed.
2. The LDT is per process. qemu allocates it in the thread that first writes an
   entry, so threads that already exist never see it; copy the new descriptor into
   every CPU under the clone lock.

Each insertion checks its anchor text first, so the script refuses a source it was
not written for instead of patching the wrong place. Running it twice is harmless.
"""
import pathlib
import sys

EXPECTED_VERSION = "10.0.2"
MARK = "quellin-bench"


def replace(path, anchor, new):
    """Replace the one copy of anchor by new; nothing to do when new is there already."""
    src = path.read_text()
    if new in src:
        return False
    if src.count(anchor) != 1:
        sys.exit(f"apply-fixes: {path}: expected one copy of:\n{anchor}")
    path.write_text(src.replace(anchor, new))
    return True


def insert(path, anchor, text):
    """Insert text right after the one copy of anchor."""
    return replace(path, anchor, anchor + text)


def main(root):
    root = pathlib.Path(root)
    version = (root / "VERSION").read_text().strip()
    if version != EXPECTED_VERSION:
        sys.exit(f"apply-fixes: qemu source is {version}, these fixes are for {EXPECTED_VERSION}")

    loop = root / "linux-user/i386/cpu_loop.c"
    changed = replace(
        loop,
        "        process_pending_signals(env);\n    }\n}\n",
        f"        /* {MARK}: the signal frame's trapno comes from the exception index */\n"
        "        cs->exception_index = trapnr;\n"
        "        process_pending_signals(env);\n"
        "        cs->exception_index = -1;\n"
        "    }\n}\n")

    sysc = root / "linux-user/syscall.c"
    changed |= insert(
        sysc,
        "static uint8_t *ldt_table;\n",
        f"/* {MARK}: defined with the clone code below */\nstatic pthread_mutex_t clone_lock;\n")
    changed |= insert(
        sysc,
        "        ldt_table = g2h_untagged(env->ldt.base);\n",
        f"        /* {MARK}: the LDT is per process, tell every thread */\n"
        "        {\n"
        "            CPUState *other;\n"
        "            pthread_mutex_lock(&clone_lock);\n"
        "            CPU_FOREACH(other) {\n"
        "                cpu_env(other)->ldt = env->ldt;\n"
        "            }\n"
        "            pthread_mutex_unlock(&clone_lock);\n"
        "        }\n")
    print("apply-fixes: " + ("inserted" if changed else "already in place"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
