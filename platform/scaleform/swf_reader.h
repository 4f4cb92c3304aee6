// Our reader of movie files: "FWS" (plain) and "CWS" (zlib) files, the
// header's movie information, and the whole movie parsed once into
// MovieData. Every read is bounds-checked; a file failing a check is
// refused with its reason and offset (in the uncompressed file).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "platform/scaleform/swf_data.h"

namespace Scaleform::Swf {

// The header alone (a "CWS" file is inflated only as far as the header).
base::Result<MovieInfo> ReadMovieInfo(const uint8_t* data, size_t size);

// The whole movie, bitmaps decoded.
base::Result<MovieData> ReadMovie(const uint8_t* data, size_t size);

// The uncompressed image of a file: an "FWS" file as it is (cut to its
// stated length), a "CWS" file's body inflated to exactly its stated length
// behind the 8 header bytes (at most kMaxMovieBytes; `limit` bytes when
// given, enough for the header).
base::Result<KitVector<uint8_t>> InflateMovie(const uint8_t* data, size_t size, size_t limit = 0);

}  // namespace Scaleform::Swf
