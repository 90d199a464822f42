// SPDX-License-Identifier: GPL-3.0-or-later
// The list of names: millions of lines, of which only those in view are in the page. It is a
// listbox to a screen reader, each drawn name an option with its place in the whole list, and the
// caret's name its active option; the keys move the caret and the selection as in the window.

const kRowHeight = 20; // px, as the stylesheet draws a row
// Browsers cap an element's height near 2^25 px: past this the scroll bar stands for the list at
// a smaller scale, and a scroll of one pixel moves more than one row.
const kMostScrollHeight = 8_000_000;

// The names of a run: the pieces the worker made, each UTF-8 text with CR LF and where each of
// its lines starts.
export class NamesStore {
    constructor() {
        this.pieces = [];
        this.count = 0;
        this.decoder = new TextDecoder();
    }

    add(bytes, starts) {
        if (starts.length === 0)
            return;
        this.pieces.push({ first: this.count, bytes, starts });
        this.count += starts.length;
    }

    line(index) {
        let low = 0;
        let high = this.pieces.length - 1;
        while (low < high) {
            const middle = (low + high + 1) >> 1;
            if (this.pieces[middle].first <= index)
                low = middle;
            else
                high = middle - 1;
        }
        const piece = this.pieces[low];
        const at = index - piece.first;
        const start = piece.starts[at];
        const end = (at + 1 < piece.starts.length ? piece.starts[at + 1] : piece.bytes.length) - 2; // CR LF
        return this.decoder.decode(piece.bytes.subarray(start, end));
    }

    // The names as one file, in the pieces' own bytes.
    blobParts() {
        return this.pieces.map((piece) => piece.bytes);
    }
}

export class NameList {
    // element: the listbox, which scrolls; onHear: Ctrl+H.
    constructor(element, { onHear, onChange }) {
        this.element = element;
        this.onHear = onHear;
        this.onChange = onChange;
        this.store = new NamesStore();
        this.caret = 0;
        this.anchor = 0;
        this.spacer = document.createElement('div');
        this.spacer.className = 'spacer';
        this.spacer.setAttribute('role', 'presentation');
        this.rows = document.createElement('div');
        this.rows.className = 'rows';
        this.rows.setAttribute('role', 'presentation');
        element.append(this.spacer, this.rows);
        element.addEventListener('scroll', () => this.draw());
        element.addEventListener('keydown', (event) => this.keyDown(event));
        element.addEventListener('mousedown', (event) => this.mouseDown(event));
        element.addEventListener('focus', () => this.draw());
        new ResizeObserver(() => this.draw()).observe(element);
        this.draw();
    }

    get count() {
        return this.store.count;
    }

    setNames(store) {
        this.store = store;
        this.caret = 0;
        this.anchor = 0;
        this.element.scrollTop = 0;
        this.draw();
        this.onChange?.();
    }

    clear() {
        this.setNames(new NamesStore());
    }

    // The selected names, or the caret's when one is selected; at most limit of them.
    selectedNames(limit = Infinity) {
        if (this.count === 0)
            return [];
        const [from, to] = this.selection();
        const names = [];
        for (let index = from; index <= to && names.length < limit; ++index)
            names.push(this.store.line(index));
        return names;
    }

    selection() {
        return [Math.min(this.anchor, this.caret), Math.max(this.anchor, this.caret)];
    }

    viewRows() {
        return Math.max(1, Math.floor(this.element.clientHeight / kRowHeight));
    }

    scrollHeight() {
        return Math.min(this.count * kRowHeight, kMostScrollHeight);
    }

    // The row at the top of the view, with a fraction for how much of it is scrolled past.
    topRow() {
        const room = this.scrollHeight() - this.element.clientHeight;
        if (this.count * kRowHeight <= kMostScrollHeight || room <= 0)
            return this.element.scrollTop / kRowHeight;
        const rows = this.count - this.element.clientHeight / kRowHeight;
        return (this.element.scrollTop / room) * rows;
    }

    scrollToRow(top) {
        const room = this.scrollHeight() - this.element.clientHeight;
        if (this.count * kRowHeight <= kMostScrollHeight || room <= 0) {
            this.element.scrollTop = top * kRowHeight;
        } else {
            const rows = this.count - this.element.clientHeight / kRowHeight;
            this.element.scrollTop = Math.round((top / rows) * room);
        }
    }

    // Draws the names in view; the caret's row is always drawn, so that a screen reader finds it.
    draw() {
        this.spacer.style.height = `${this.scrollHeight()}px`;
        this.element.setAttribute('aria-activedescendant', '');
        if (this.count === 0) {
            this.rows.replaceChildren();
            return;
        }
        const top = this.topRow();
        const first = Math.max(0, Math.min(Math.floor(top), this.count - 1));
        const last = Math.min(this.count - 1, first + this.viewRows());
        const [from, to] = this.selection();
        const shown = [];
        for (let index = first; index <= last; ++index) {
            let row = this.rows.children[index - first];
            if (!row) {
                row = document.createElement('div');
                row.setAttribute('role', 'option');
                row.className = 'row';
            }
            row.id = `name-${index}`;
            row.textContent = this.store.line(index);
            row.setAttribute('aria-posinset', index + 1);
            row.setAttribute('aria-setsize', this.count);
            row.setAttribute('aria-selected', index >= from && index <= to ? 'true' : 'false');
            row.classList.toggle('caret', index === this.caret);
            row.dataset.index = index;
            shown.push(row);
        }
        this.rows.replaceChildren(...shown);
        this.rows.style.top = `${this.element.scrollTop - (top - first) * kRowHeight}px`;
        if (this.caret >= first && this.caret <= last)
            this.element.setAttribute('aria-activedescendant', `name-${this.caret}`);
    }

    moveCaret(index, extend) {
        this.caret = Math.max(0, Math.min(this.count - 1, index));
        if (!extend)
            this.anchor = this.caret;
        const top = this.topRow();
        const view = this.viewRows();
        if (this.caret < top)
            this.scrollToRow(this.caret);
        else if (this.caret > top + view - 1)
            this.scrollToRow(this.caret - view + 1);
        this.draw();
        this.onChange?.();
    }

    keyDown(event) {
        const control = event.ctrlKey || event.metaKey;
        if (control && event.key.toLowerCase() === 'h') {
            event.preventDefault();
            this.onHear?.();
            return;
        }
        if (this.count === 0)
            return;
        if (control && event.key.toLowerCase() === 'a') {
            event.preventDefault();
            this.selectAll();
            return;
        }
        if (control && event.key.toLowerCase() === 'c') {
            event.preventDefault();
            this.copy();
            return;
        }
        const page = this.viewRows() - 1;
        const moves = {
            ArrowDown: this.caret + 1,
            ArrowUp: this.caret - 1,
            PageDown: this.caret + page,
            PageUp: this.caret - page,
            Home: 0,
            End: this.count - 1,
        };
        if (event.key in moves) {
            event.preventDefault();
            this.moveCaret(moves[event.key], event.shiftKey);
        }
    }

    mouseDown(event) {
        const row = event.target.closest('.row');
        if (!row)
            return;
        this.element.focus();
        this.moveCaret(Number(row.dataset.index), event.shiftKey);
    }

    // Copies the selected names, one a line.
    copy() {
        const names = this.selectedNames();
        if (names.length > 0)
            navigator.clipboard?.writeText(names.join('\r\n')).catch(() => {});
    }

    selectAll() {
        this.anchor = 0;
        this.moveCaret(this.count - 1, true);
    }
}
