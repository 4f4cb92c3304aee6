// The number window's rows: digit counts, value texts, the edit check and
// the row handler (64-bit arithmetic throughout), and the label and value
// texts built from the rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/text/string_dic.h"
#include "ui/window/number_window.h"

namespace {

// Place value of a digit position counted from 1 at the ones, so position 3 gives 100. A position
// below 1 gives 1, and the power stops at 10^9.
int64_t Step(int32_t digit) {
  int64_t s = 1;
  for (int32_t i = 1; i < digit && i < 10; ++i) s *= 10;
  return s;
}
int64_t Abs(int64_t v) { return v < 0 ? -v : v; }
int64_t Digit(int64_t v, int32_t p) { return (Abs(v) / Step(p)) % 10; }
// Swaps one digit with no carry and keeps the sign: 149 with 0 at position 1 becomes 140, -42 with
// 9 there becomes -49.
int64_t Replace(int64_t v, int32_t p, int64_t d) {
  const int64_t a = Abs(v) - Digit(v, p) * Step(p) + d * Step(p);
  return v < 0 ? -a : a;
}

}  // namespace

int32_t CountDecimalDigits(int64_t value) {
  int64_t a = Abs(value);
  int32_t n = 1;
  while (a >= 10) a /= 10, ++n;
  return n;
}

std::string FormatNumberValue(int32_t value, int32_t digits) {
  char buffer[32];
  // The extra column holds the sign, so positive and negative values of one row line up: 42 at 3
  // digits prints as "+042" and becomes " 042". A value longer than the width is printed whole, at
  // most 11 characters.
  const int width = std::clamp(digits, 1, 10) + 1;
  std::snprintf(buffer, sizeof buffer, "%+0*d", width, value);
  if (buffer[0] == '+') buffer[0] = ' ';
  return buffer;
}

int NumberCheck(const NumberRow& row, int64_t candidate, int64_t old, int32_t p) {
  if (p < 1 || p > 9) return 5;
  // The bounds are tested before the digit change, so 3 and 4 also tell the caller that the
  // candidate is within the row's range.
  if (candidate > row.record.maximum) return 2;
  if (candidate < row.record.minimum) return 1;
  if (Digit(candidate, p) == 9 && Digit(old, p) == 0) return 3;
  if (Digit(candidate, p) == 0 && Digit(old, p) == 9) return 4;
  return 0;
}

int NumberRowHandler(CWindowNumber* window, int event, NumberRow* row, bool clamp) {
  if (!row) return 0;
  NumberRowRecord& r = row->record;
  const int32_t p = row->digit;
  // NumberCheck refuses positions above 9, so the cursor of a ten-digit row stops at the ninth
  // digit.
  const int32_t top = std::min(row->digitCount, 9);
  const int64_t v = r.value;
  switch (event) {
    case 0:
    // Begin and end both take the current value as the one that a later cancel restores.
    case 1:
      row->digit = 1;
      row->savedValue = r.value;
      break;
    case 2:
      row->digit = 1;
      r.value = row->savedValue;
      break;
    case 3: {
      int64_t e = v + Step(p);
      int c = NumberCheck(*row, e, v, p);
      // A carry is undone by changing the digit alone: 149 up on the ones gives 150, then 140.
      if (c == 4) {
        e = Replace(v, p, Digit(e, p));
        c = NumberCheck(*row, e, v, p);
      }
      if (c == 2) {
        if (p == row->digitCount) {
          c = 0;
          e = r.maximum;
        } else {
          // Below the top digit the step may have passed the maximum only by carrying. With a
          // maximum of 100, 95 up on the tens gives 105, and changing only the tens gives 5, which
          // fits.
          e = Replace(v, p, Digit(e, p));
          c = NumberCheck(*row, e, v, p);
        }
      }
      if (c == 0 || c == 4)
        r.value = int32_t(e);
      else if (c == 2)
        r.value = r.maximum;
      break;
    }
    case 4: {
      int64_t e = v - Step(p);
      int c = NumberCheck(*row, e, v, p);
      // Digit ignores the sign, so the tens of -7 would read 0 and 3 would not change. Setting 9
      // here makes 3 down on the tens wrap to 93, which is kept only if it is within the bounds.
      if (c == 1 && p != 1 && e < 0) e = 9 * Step(p);
      if (c == 3 || (c == 1 && p != 1)) {
        e = Replace(v, p, Digit(e, p));
        c = NumberCheck(*row, e, v, p);
      }
      if (c == 0 || c == 3)
        r.value = int32_t(e);
      else if (c == 1)
        r.value = r.minimum;
      break;
    }
    case 5:
      if (p + 1 > top) {
        if (clamp) r.value = r.maximum;
      } else {
        row->digit = p + 1;
      }
      break;
    case 6:
      if (p - 1 < 1) {
        if (clamp) r.value = r.minimum;
      } else {
        row->digit = p - 1;
      }
      break;
    default: break;
  }
  // The text must be renewed before RebuildValues, which joins the rows' stored texts. Without a
  // window only the row itself is updated.
  row->valueText = FormatNumberValue(r.value, row->digitCount);
  if (window) {
    window->RebuildValues();
    const int64_t now = r.value;
    window->SetFlag(CWindowNumber::kFlagCanUp, NumberCheck(*row, now + Step(row->digit), now, row->digit) == 0);
    window->SetFlag(CWindowNumber::kFlagCanDown, NumberCheck(*row, now - Step(row->digit), now, row->digit) == 0);
  }
  return 0;
}

void CWindowNumber::SetRows(const NumberRowRecord* records, int count) {
  if (!records || count <= 0) return;
  // Replacing the vector ends the life of pointers from an earlier GetRow and puts the default
  // handler back on each row. Labels are kept as pointers, so the caller's strings must outlive
  // the rows.
  rows_.assign(size_t(count), NumberRow{});
  for (int i = 0; i < count; ++i) {
    NumberRow& row = rows_[size_t(i)];
    row.record = records[i];
    row.index = i;
    row.digitCount = std::max(CountDecimalDigits(row.record.maximum), CountDecimalDigits(row.record.minimum));
    row.digit = 1;
    row.savedValue = row.record.value;
    row.valueText = FormatNumberValue(row.record.value, row.digitCount);
  }
  BuildLabels();
}

// Labels and values share one layout: a row per line, the OK and Cancel
// rows after the last row and after every row that ends a page, and a page
// break after each page's last line (also where a page has neither OK nor
// Cancel row, so its next row starts a new line on the next page).
void CWindowNumber::BuildLabels() {
  const bool ok = GetFlag(kFlagOk), cancel = GetFlag(kFlagCancel);
  const std::string okText = GetTextById(10139), cancelText = GetTextById(10049);
  std::string labels, values;
  int line = 0;
  okLine_ = cancelLine_ = -1;
  // Both texts grow together, so a line number means the same row in the labels and in the values.
  auto add = [&](const std::string& label, const std::string& value) {
    labels += label;
    values += value;
  };
  auto okCancelRows = [&](const char* after) {
    add("\n", "\n");
    ++line;
    if (ok) {
      add(okText, " ");
      // Overwritten on each page that gets these rows, so the member ends up with the line on the
      // last page.
      okLine_ = line;
      if (cancel) {
        add("\n", "\n");
        ++line;
      }
    }
    if (cancel) {
      add(cancelText, " ");
      cancelLine_ = line;
    }
    if (after) {
      add(after, after);
      ++line;
    }
  };
  for (size_t i = 0; i < rows_.size(); ++i) {
    NumberRow& row = rows_[i];
    row.line = line;
    add(row.record.label ? row.record.label : " ", row.valueText);
    const bool last = i + 1 == rows_.size();
    if (last) {
      if (ok || cancel) okCancelRows(nullptr);
    } else if ((row.record.flags & 0x1) == 0) {
      add("\n", "\n");
      ++line;
    } else if (ok || cancel) {
      okCancelRows("\x0C");
    } else {
      add("\x0C", "\x0C");
      ++line;
    }
  }
  const int language = GetLanguage();
  slots_[0].Store(labels.c_str(), language, true);
  slots_[0].text.ApplyAlign();
  slots_[1].Store(values.c_str(), language, true);
  slots_[1].text.AlignLines(2);
}

void CWindowNumber::RebuildValues() {
  std::string values;
  const bool ok = GetFlag(kFlagOk), cancel = GetFlag(kFlagCancel);
  for (size_t i = 0; i < rows_.size(); ++i) {
    values += rows_[i].valueText;
    const bool last = i + 1 == rows_.size();
    const bool both = ok && cancel, any = ok || cancel;
    if (last) {
      if (any) values += both ? "\n \n " : "\n ";
    } else if ((rows_[i].record.flags & 0x1) == 0) {
      values += "\n";
    } else {
      // These breaks must match those BuildLabels wrote, or the values would slip against their
      // labels.
      values += any ? (both ? "\n \n \x0C" : "\n \x0C") : "\x0C";
    }
  }
  CFontString& t = slots_[1].text;
  const int page = t.pageNumber;
  slots_[1].Store(values.c_str(), GetLanguage(), true);
  t.AlignLines(2);
  t.GoToPage(page);
}
