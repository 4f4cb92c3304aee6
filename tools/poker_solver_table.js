// Writes the table of reference judgements that minigame/poker's tests check
// the hand judging against: random five-card hands without jokers, with one
// and with two jokers, each judged by the npm package pokersolver (2.1.4).
// Made once and committed; run again only to extend it:
//   npm install --prefix /tmp/ps pokersolver@2.1.4
//   NODE_PATH=/tmp/ps/node_modules node tools/poker_solver_table.js \
//     > minigame/poker/testdata/solver_hands.txt
// Hands without jokers go through the 'standard' game; hands with jokers
// through the 'joker' game, the jokers written as the wild "Or". Each line:
// the five card ids (0-12 spades ace..king, 13-25 hearts, 26-38 diamonds,
// 39-51 clovers, 52 and 53 jokers), the category 0-10 and the solver's name.
'use strict';
const { Hand } = require('pokersolver');

// A fixed generator, so that the table is the same on every run.
let state = 20261216;
function next(n) {
  state = (Math.imul(state, 1103515245) + 12345) >>> 0;
  return (state >>> 8) % n;
}

const ranks = 'A23456789TJQK';
const suits = 'shdc';
function cardText(id) {
  return id >= 52 ? 'Or' : ranks[id % 13] + suits[Math.floor(id / 13)];
}

// Categories: 0 no hand, 1 one pair, 2 two pair, 3 three of a kind,
// 4 straight, 5 flush, 6 full house, 7 four of a kind, 8 straight flush,
// 9 royal flush, 10 five of a kind.
function judge(ids) {
  const jokers = ids.filter((id) => id >= 52).length;
  const cards = ids.map(cardText);
  if (jokers === 0) {
    const h = Hand.solve(cards, 'standard');
    // Standard ranks run from 1 (high card) to 9 (straight flush).
    return { category: h.descr === 'Royal Flush' ? 9 : h.rank - 1, name: h.descr };
  }
  const h = Hand.solve(cards, 'joker');
  // Joker-game ranks: 1 "High Card" (with a joker, one pair), 2 two pair ..
  // 8 straight flush, 9 wild royal flush, 10 five of a kind.
  return { category: h.rank, name: h.descr };
}

function randomHand(jokers) {
  const ids = [];
  while (ids.length < 5 - jokers) {
    const id = next(52);
    if (!ids.includes(id)) ids.push(id);
  }
  if (jokers >= 1) ids.splice(next(ids.length + 1), 0, 52);
  if (jokers >= 2) ids.splice(next(ids.length + 1), 0, 53);
  return ids;
}

const out = ['# ids0 ids1 ids2 ids3 ids4 category solver-judgement (tools/poker_solver_table.js)'];
for (const [jokers, count] of [[0, 3000], [1, 3000], [2, 1000]]) {
  for (let k = 0; k < count; ++k) {
    const ids = randomHand(jokers);
    const { category, name } = judge(ids);
    out.push(`${ids.join(' ')} ${category} ${name}`);
  }
}
process.stdout.write(out.join('\n') + '\n');
