#!/usr/bin/python3
"""Writes poker_anchors.h: reference ranks of five-card hands for
card_commands_test.cpp, from a ranker of its own that tries every
replacement of each joker by the cards 0-51 (first joker outer) and keeps
the first best (rank, keys); no Debian package ranks hands with jokers.

Cards: ids 0-51 are suits 1-4 of numbers 1-13 (13 ids a suit), 52 and 53
jokers (suit 0, number 0). Force: 13 for an ace, number - 1 otherwise.
Hands are random: plain deals, deals from a few numbers (pairs, threes,
fours, full houses) and deals from one suit (flushes), each with no, one or
two jokers, plus runs that make straights.

Run once by hand (plain Python 3); the test reads the embedded table.

  /usr/bin/python3 battle/action/anchors/make_poker_anchors.py
"""
import itertools
import os
import random
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "poker_anchors.h")
JOKERS = (52, 53)


def number(card):
    return 0 if card in JOKERS else card % 13 + 1


def suit(card):
    return 0 if card in JOKERS else card // 13 + 1


def force(n):
    return 14 if n == 0 else 13 if n == 1 else n - 1


def rank_plain(cards):
    """(rank, keys) of five cards without jokers."""
    nums = sorted(number(c) for c in cards)
    groups = Counter(nums)
    sizes = sorted(groups.values(), reverse=True)
    forces_of = lambda size: sorted((force(n) for n, k in groups.items() if k == size), reverse=True)
    flush = len(set(suit(c) for c in cards)) == 1
    broadway = nums == [1, 10, 11, 12, 13]
    run = len(groups) == 5 and nums[4] - nums[0] == 4
    straight = broadway or run
    high = 13 if broadway else force(nums[4])
    flush_keys = sorted((force(n) for n in nums), reverse=True)
    if sizes[0] == 5:
        found = (10, [force(nums[0])])
    elif flush and broadway:
        found = (9, [high] + flush_keys[1:])
    elif flush and straight:
        found = (8, [high] + flush_keys[1:])
    elif sizes[0] == 4:
        found = (7, forces_of(4))
    elif sizes[:2] == [3, 2]:
        found = (6, forces_of(3) + forces_of(2))
    elif flush:
        found = (5, flush_keys)
    elif straight:
        found = (4, [high])
    elif sizes[0] == 3:
        found = (3, forces_of(3))
    elif sizes[:2] == [2, 2]:
        found = (2, forces_of(2))
    elif sizes[0] == 2:
        found = (1, forces_of(2))
    else:
        found = (0, [])
    return found[0], tuple(found[1] + [0] * (5 - len(found[1])))


def rank_hand(dealt):
    """(rank, keys, shown): the best over every joker replacement and the
    hand's (number, suit) pairs in display order."""
    places = [i for i, c in enumerate(dealt) if c in JOKERS]
    best = (0, (0, 0, 0, 0, 0))
    effective = list(dealt)
    for choice in itertools.product(range(52), repeat=len(places)):
        work = list(dealt)
        for place, card in zip(places, choice):
            work[place] = card
        score = rank_plain(work)
        if score > best:
            best = score
            effective = work
    rank, keys = best
    if rank in (4, 8, 9) and keys[0] == 13:
        order = sorted(range(5), key=lambda p: force(number(effective[p])))
    else:
        order = sorted(range(5), key=lambda p: (number(effective[p]), dealt[p] in JOKERS,
                                                 0 if dealt[p] in JOKERS else suit(dealt[p])))
    shown = [v for p in order for v in (number(dealt[p]), suit(dealt[p]))]
    return rank, keys, shown


def deal(rng, pool, jokers):
    cards = rng.sample(pool, 5 - jokers) + list(JOKERS[:jokers])
    rng.shuffle(cards)
    return cards


def hands(rng):
    plain = list(range(52))
    for i in range(90):
        yield deal(rng, plain, i % 3)
    for i in range(90):
        nums = rng.sample(range(13), rng.choice((2, 3)))
        yield deal(rng, [s * 13 + n for s in range(4) for n in nums], i % 3)
    for i in range(60):
        s = rng.randrange(4)
        yield deal(rng, [s * 13 + n for n in range(13)], i % 3)
    for i in range(60):
        low = rng.randrange(10)
        nums = [(low + k) % 13 for k in range(5)]
        suits = [rng.randrange(4) for _ in nums] if i % 4 else [rng.randrange(4)] * 5
        cards = [s * 13 + n for s, n in zip(suits, nums)]
        for k in rng.sample(range(5), i % 3):
            cards[k] = JOKERS[0] if JOKERS[0] not in cards else JOKERS[1]
        rng.shuffle(cards)
        yield cards


def main():
    rng = random.Random(20261217)
    rows = [(h,) + rank_hand(h) for h in hands(rng)]
    lines = [
        "// Written by make_poker_anchors.py; do not edit.",
        "#pragma once",
        "#include <cstdint>",
        "",
        "namespace BTL::anchors {",
        "",
        "struct PokerAnchor {",
        "  uint8_t dealt[5];",
        "  int32_t rank;",
        "  int32_t keys[5];",
        "  uint16_t shown[10];  // (number, suit) in display order",
        "};",
        "inline constexpr PokerAnchor kPokerHands[] = {",
    ]
    for dealt, rank, keys, shown in rows:
        lines.append("    {{%s}, %d, {%s}, {%s}}," % (", ".join(map(str, dealt)), rank, ", ".join(map(str, keys)),
                                                    ", ".join(map(str, shown))))
    lines += ["};", "", "}  // namespace BTL::anchors", ""]
    with open(OUT, "w") as f:
        f.write("\n".join(lines))
    print("%d hands, ranks %s" % (len(rows), sorted(Counter(r[1] for r in rows).items())))


main()
