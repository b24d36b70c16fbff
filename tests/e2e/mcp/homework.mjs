// The steps of a homework that the experience and improvement-task tests share.

/** A new homework draft with a formula. Equal numbers give equal pixels. */
export async function saveHomework(server, number) {
  const { draft_id, revision } = await server.ok('save_section', {
    markdown: `第 ${number} 题：x = ${number}`,
    style: { homework: true, seed: 7 },
  });
  return { draft_id, revision };
}

/** Files a check of the first page, and returns its ID. */
export async function review(server, draft) {
  return (await server.ok('preview_handwriting', { ...draft, view: 'review' })).review_id;
}
