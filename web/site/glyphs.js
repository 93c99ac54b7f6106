// The character generator image as the site sends it (glyphs.data): the
// kanji's left halves, then their right halves, which gzip packs some 14 %
// smaller than the image's own order of whole glyphs. The image's layout is
// tools/chargen's: 8624 bytes of header and 8-wide glyphs, then 94 x 94
// kanji of 16 rows of two bytes.
export const KANJI_AT = 8624;
const KANJI = 94 * 94, SIZE = KANJI_AT + KANJI * 32;

export function splitHalves(image) {
  if (image.length !== SIZE) throw new Error(`the character generator image has ${image.length} bytes, not ${SIZE}`);
  const out = new Uint8Array(SIZE);
  out.set(image.subarray(0, KANJI_AT));
  for (let g = 0; g < KANJI; g++) {
    for (let r = 0; r < 16; r++) {
      out[KANJI_AT + g * 16 + r] = image[KANJI_AT + g * 32 + 2 * r];
      out[KANJI_AT + KANJI * 16 + g * 16 + r] = image[KANJI_AT + g * 32 + 2 * r + 1];
    }
  }
  return out;
}

// The image put back together from glyphs.data.
export function joinHalves(data) {
  if (data.length !== SIZE) throw new Error(`glyphs.data has ${data.length} bytes, not the image's ${SIZE}`);
  const whole = new Uint8Array(SIZE);
  whole.set(data.subarray(0, KANJI_AT));
  for (let g = 0; g < KANJI; g++) {
    for (let r = 0; r < 16; r++) {
      whole[KANJI_AT + g * 32 + 2 * r] = data[KANJI_AT + g * 16 + r];
      whole[KANJI_AT + g * 32 + 2 * r + 1] = data[KANJI_AT + KANJI * 16 + g * 16 + r];
    }
  }
  return whole;
}
