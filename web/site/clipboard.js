// The page's clipboard: the display's number copied (Ctrl+C, "Copy"), the
// tape copied whole, a link that types the calculation so far, and the
// clipboard's text typed ("Paste"; where the browser does not let the page
// read it, a field to paste into).
import {t} from './lang.js';

// The longest link the site's server and the browsers take.
const LINK_LIMIT = 65536;

const $ = (id) => document.getElementById(id);

export const isTextField = (el) => !!el && el.matches && el.matches('input[type=text], textarea');

export class PageClipboard {
  // `page`: the page (its program, arguments, tape, messages and paste).
  constructor(page) { this.page = page; }

  copyDisplay(e) {
    if (tapeSelected() || (e && isTextField(e.target))) return '';  // the browser copies the selection
    const text = this.page.p.display();
    if (e && e.clipboardData) {
      e.clipboardData.setData('text/plain', text);
      e.preventDefault();
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(text).catch(() => {});
    }
    return text;
  }
  copyTape() {
    const text = this.page.paper.text();
    if (navigator.clipboard) return navigator.clipboard.writeText(text).then(() => text, () => selectTape(text));
    return Promise.resolve(selectTape(text));
  }

  link() {
    const url = new URL(location.href);
    url.search = '';
    url.hash = '';
    if (this.page.args.length) url.searchParams.set('args', this.page.args.join(' '));
    const record = this.page.p.record();
    if (record) url.searchParams.set('keys', record);
    return url.toString();
  }
  copyLink() {
    const link = this.link();
    if (link.length > LINK_LIMIT) {
      this.page.message(t('The link to this calculation would be {1} characters long, more than the {2} that servers and '
        + 'browsers take: it is not copied. Press ESC to start afresh, and link to a shorter calculation.',
      link.length.toLocaleString('en'), LINK_LIMIT.toLocaleString('en')));
      return '';
    }
    const show = (copied) => this.page.message(copied ? t('Link copied: {1}', link)
      : t('The browser does not let the page copy; select the link and copy it yourself: {1}', link));
    if (navigator.clipboard) navigator.clipboard.writeText(link).then(() => show(true), () => show(false));
    else show(false);
    return link;
  }
  // The number on the display to the clipboard, by the "Copy" control.
  async copyNumber() {
    const text = this.page.p.display();
    try {
      await navigator.clipboard.writeText(text);
      $('live').textContent = t('Copied {1}.', text);
    } catch {
      this.page.message(t('The browser does not let the page copy: the number is {1}.', text));
    }
    return text;
  }
  // The clipboard typed, by the "Paste" control; where the browser does not
  // let the page read it, a field to paste into.
  async pasteClipboard() {
    try {
      if (!navigator.clipboard || !navigator.clipboard.readText) throw new Error('no clipboard');
      const text = await navigator.clipboard.readText();
      $('paste-box').hidden = true;
      await this.page.paste(text);
    } catch {
      $('paste-box').hidden = false;
      this.page.view.fit();
      $('paste-field').focus();
    }
  }
}

// True when the user has selected text in the tape.
function tapeSelected() {
  const sel = window.getSelection && window.getSelection();
  return !!sel && !sel.isCollapsed && $('tape-panel').contains(sel.anchorNode);
}

// Without the clipboard API (a page not served securely): the whole tape
// selected and copied the old way.
function selectTape(text) {
  const range = document.createRange();
  range.selectNodeContents($('tape'));
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(range);
  document.execCommand('copy');
  return text;
}
