// The law's code editor, bundled into editor.js by scripts/build-web.sh from
// the pinned packages: line numbers, JavaScript highlighting, bracket
// matching, undo, the usual keys (the standard ones only: the site's budget for
// the editor is 400 KB). The panel (web/lawpanel.js) reaches it as window.AgvEditor.
import { EditorView, keymap, lineNumbers } from '@codemirror/view';
import { EditorState } from '@codemirror/state';
import { standardKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { syntaxHighlighting, defaultHighlightStyle, bracketMatching, indentOnInput } from '@codemirror/language';
import { javascriptLanguage } from '@codemirror/lang-javascript';

window.AgvEditor = {
  // an editor in parent holding text; changed() after every edit
  create(parent, text, changed, label) {
    return new EditorView({
      parent,
      state: EditorState.create({
        doc: text,
        extensions: [
          lineNumbers(), history(), indentOnInput(), bracketMatching(),
          syntaxHighlighting(defaultHighlightStyle, { fallback: true }), javascriptLanguage,
          keymap.of([...standardKeymap, ...historyKeymap, indentWithTab]),
          EditorView.lineWrapping,
          EditorView.contentAttributes.of({ 'aria-label': label }),
          EditorView.updateListener.of((u) => { if (u.docChanged) changed(); }),
        ],
      }),
    });
  },
  text(view) { return view.state.doc.toString(); },
  setText(view, text) { view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } }); },
};
