// The page's words in English or Japanese. English is written in the page
// and its modules; the Japanese comes from catalog.js, which the site's
// build makes from po/ja.po, the catalog the native program uses, fetched
// only for a page in Japanese (the page's first script asks for it early
// where the page starts in Japanese). The
// language is the one chosen with the page's switch (kept in the browser),
// else the first of the browser's languages the page has.
//   t('Copied {1}.', number): the message in the page's language, {1}, {2}
//   replaced by the values in order.

const KEPT = 'zqcalc-language';
export const LANGUAGES = {en: 'English', ja: '日本語'};

let current = 'en';
let catalogs = {};
const listeners = [];

export function t(english, ...values) {
  const text = (current !== 'en' && catalogs[current] && catalogs[current][english]) || english;
  return values.length ? text.replace(/\{(\d)\}/g, (m, n) => (n - 1 < values.length ? String(values[n - 1]) : m)) : text;
}

export function language() { return current; }

// The kept choice, else the browser's first language the page has.
export function chosenLanguage() {
  let kept = null;
  try { kept = localStorage.getItem(KEPT); } catch { /* no storage: the browser's languages decide */ }
  if (kept && kept in LANGUAGES) return kept;
  for (const l of navigator.languages || [navigator.language || 'en']) {
    const base = String(l).toLowerCase().split('-')[0];
    if (base in LANGUAGES) return base;
  }
  return 'en';
}

// The English of the page's own elements, read once: an element marked
// data-t is one message, and so is its title; every aria-label is one; the
// page's description too.
const english = new Map();
function remember(el, what, text) {
  if (!english.has(el)) english.set(el, {});
  const e = english.get(el);
  if (!(what in e)) e[what] = text;
  return e[what];
}

// Puts the page in `lang` once it has the language's words (rejects when
// they do not load, the page left as it was); kept for the next visit when
// `keep`.
export async function useLanguage(lang, keep = false) {
  const wanted = lang in LANGUAGES ? lang : 'en';
  if (wanted !== 'en' && !catalogs[wanted]) catalogs = (await import('./catalog.js')).default;
  current = wanted;
  if (keep) {
    try { localStorage.setItem(KEPT, current); } catch { /* not kept: still used on this page */ }
  }
  document.documentElement.lang = current;
  for (const el of document.querySelectorAll('[data-t]')) {
    const text = t(remember(el, 'text', el.textContent));
    if (current === 'en' && hasJapanese(text)) markJapanese(el, text);
    else el.textContent = text;
  }
  for (const el of document.querySelectorAll('[aria-label]')) {
    el.setAttribute('aria-label', t(remember(el, 'label', el.getAttribute('aria-label'))));
  }
  for (const el of document.querySelectorAll('[data-t][title]')) el.title = t(remember(el, 'title', el.title));
  const description = document.querySelector('meta[name="description"]');
  if (description) description.content = t(remember(description, 'content', description.content));
  for (const f of listeners) f(current);
}

// `el` holding `text`, its runs of kana, kanji and full-width forms in
// <span lang="ja">, so that a screen reader speaks them with a Japanese
// voice on an English page.
const JAPANESE = /[\u3000-\u30ff\u3400-\u9fff\uf900-\ufaff\uff00-\uffef]+/g;
export function markJapanese(el, text) {
  const parts = [];
  let at = 0;
  for (const m of text.matchAll(JAPANESE)) {
    if (m.index > at) parts.push(text.slice(at, m.index));
    const span = document.createElement('span');
    span.lang = 'ja';
    span.textContent = m[0];
    parts.push(span);
    at = m.index + m[0].length;
  }
  if (at < text.length) parts.push(text.slice(at));
  el.replaceChildren(...parts);
  return el;
}
export const hasJapanese = (text) => /[\u3000-\u30ff\u3400-\u9fff\uf900-\ufaff\uff00-\uffef]/.test(text);

// `f(lang)` after every change of language.
export function onLanguage(f) { listeners.push(f); }
