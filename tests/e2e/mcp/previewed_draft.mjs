// A new draft, and the calls that look at it and change it.

/** `save` holds more arguments of `save_section`. Each edit is made on the newest revision. */
export async function previewedDraft(server, markdown, { style, ...save } = {}) {
  const { draft_id } = await server.ok('save_section', { markdown, style: { seed: 7, ...style }, ...save });
  let revision = 1;
  const edit = (tool, args) => server.ok(tool, { draft_id, expected_revision: revision++, ...args });
  const preview = (args) => server.ok('preview_handwriting', { draft_id, ...args });
  return {
    draft_id,
    preview,
    review: (args) => preview({ view: 'review', ...args }),
    glyphs: async (args) => (await preview({ view: 'layout', limit: 32, ...args })).glyphs,
    call: (args) => server.call('preview_handwriting', { draft_id, ...args }),
    refused: (args) => server.refused('preview_handwriting', { draft_id, ...args }),
    save: (args) => edit('save_section', args),
    tune: (changes) => edit('tune_handwriting', { changes }),
    adjust: (args) => edit('adjust_glyphs', { section: 1, page: 1, ...args }),
  };
}
