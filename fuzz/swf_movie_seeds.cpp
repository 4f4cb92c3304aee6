/*
 * Builds two small movies for swf_movie_fuzz and emits each plain and compressed. The first
 * defines bitmaps in six encodings, wraps each in a shape, then places, moves and removes them
 * over five frames mixed with script actions; the second is one shape held for four frames.
 * Definitions come before the placements that use their ids.
 */
#include "fuzz/fuzz_seeds.h"
#include "tools/swf_writer.h"

namespace {

fuzz::Register r("swf_movie_fuzz", [](const fuzz::Emit& emit) {
  tools::SwfWriter w(32, 24, 12.0f);
  const tools::SwfImage im = tools::SolidSwfImage(4, 4, 200, 40, 90, 180);
  const uint16_t jpeg = w.JpegBitmap(im, 80);
  const uint16_t png = w.PngBitmap(im);
  const uint16_t alpha = w.JpegBitmapWithAlpha(im, 80);
  const uint16_t shared = w.JpegBitmapSharedTables(im, 80);
  const uint16_t lossless = w.LosslessBitmap(im, 2);
  const uint16_t mapped = w.LosslessBitmap(im, 1, 3);
  const uint16_t sound = w.Sound(true, 64);
  uint16_t shapes[6];
  int i = 0;
  for (uint16_t b : {jpeg, png, alpha, shared, lossless, mapped}) {
    // The last argument cycles 1, 2, 3, 1, 2, 3 over the six bitmaps.
    shapes[i] = w.BitmapShape(b, 8, 8, 1 + i % 3);
    ++i;
  }
  tools::SwfMatrixDesc m;
  m.scaleX = 1.5f;
  m.rotate0 = 0.25f;
  m.tx = 40;
  tools::SwfColorDesc c;
  c.mul[3] = 128;
  c.add[0] = 30;
  w.Place(shapes[0], 1, &m, &c);
  w.PlaceVersion1(shapes[1], 2, m);
  w.FSCommand("cmd", "arg");
  w.StartSound(sound);
  w.Label("start");
  w.ShowFrame();
  // The null matrix leaves only the colour change in this move.
  w.Move(1, nullptr, &c);
  w.Place(shapes[2], 3);
  w.RemoveVersion1(shapes[1], 2);
  w.NextFrame();
  w.ShowFrame();
  w.Remove(3);
  w.Free(shapes[2]);
  w.Place(shapes[3], 4);
  w.Place(shapes[4], 5);
  w.Place(shapes[5], 6);
  w.PrevFrame();
  w.ShowFrame();
  w.GotoLabel("start");
  w.Play();
  w.ShowFrame();
  w.GotoFrame(1);
  w.Stop();
  w.ShowFrame();
  emit("all_tags", w.Finish(false));
  // The same writer is finished twice, so both seeds hold the same movie.
  emit("all_tags_cws", w.Finish(true));
  tools::SwfWriter small(16, 16, 24.0f);
  small.Place(small.BitmapShape(small.LosslessBitmap(tools::SolidSwfImage(2, 2, 1, 2, 3), 1), 16, 16), 1);
  for (int f = 0; f < 4; ++f) small.ShowFrame();
  emit("small", small.Finish(false));
  emit("small_cws", small.Finish(true));
});

}  // namespace
