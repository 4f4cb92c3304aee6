"""The game's log as the end-to-end checks read it.

The game writes its own lines to standard error with the prefix "zandu: ";
the checks read those lines and look for the ones a case must show, in the
order the game must write them.
"""


def game_lines(path):
    """The game's own lines of a log file, without their prefix."""
    with open(path, errors="replace") as f:
        return [l[len("zandu: "):].rstrip("\n") for l in f if l.startswith("zandu: ")]


def find_in_order(lines, want, distinct=False):
    """Finds each line of `want` in `lines`, each at or after the one before.

    A "*" in a wanted line stands for any text: the line found starts with
    what comes before it and ends with what follows it. With `distinct`, each
    wanted line needs a line of its own (two equal wanted lines need two
    lines). Fails, naming the first wanted line not found in its place;
    returns the indices found.
    """
    found, at = [], 0
    for w in want:
        head, _, tail = w.partition("*")
        while at < len(lines) and not (lines[at].startswith(head) and lines[at].endswith(tail)):
            at += 1
        assert at < len(lines), "missing, or out of order: " + w
        found.append(at)
        if distinct:
            at += 1
    return found


def find_from(lines, pred, start, what):
    """The index of the first line at or after `start` for which `pred` holds.

    Fails naming `what` when no line does.
    """
    for i in range(start, len(lines)):
        if pred(lines[i]):
            return i
    raise AssertionError("missing after line %d: %s" % (start, what))
