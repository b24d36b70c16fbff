// Making drafts of the user's documents.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { startServer, tempDir, textOf } from './server.mjs';

const showText = (text) => `BT /F 10 Tf 20 100 Td (${text}) Tj ET`;
const SCAN = '300 0 0 200 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID 00> EI';

function writeFile(name, content) {
  const file = path.join(tempDir(), name);
  fs.writeFileSync(file, content);
  return file;
}

/** A PDF with one page for each content stream. Readers rebuild its missing index. */
function writePdf(name, ...pages) {
  const kids = pages.map((_, index) => `${3 + 2 * index} 0 R`).join(' ');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Kids [${kids}] /Count ${pages.length} /MediaBox [0 0 300 200] ` +
      '/Resources << /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>',
    ...pages.flatMap((content, index) => [
      `<< /Type /Page /Parent 2 0 R /Contents ${4 + 2 * index} 0 R >>`,
      `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    ]),
  ].map((object, index) => `${index + 1} 0 obj\n${object}\nendobj\n`);
  return writeFile(name, `%PDF-1.4\n${objects.join('')}trailer\n<< /Root 1 0 R >>\n%%EOF\n`);
}

test('imported text is never read as Markdown, not even when it is edited', async (t) => {
  const server = await startServer(t);
  const document_path = writePdf('notes.v2.PDF', showText('**a**'));
  const imported = await server.ok('import_document', { document_path });
  assert.deepEqual(
    [imported.status, imported.warnings, imported.source_format],
    ['imported', [], 'engine'],
  );
  assert.equal((await server.ok('list_drafts')).drafts[0].title, 'notes.v2');

  const section = { draft_id: imported.draft_id, section: 1 };
  const markdown = '**bold**';
  const saved = await server.ok('save_section', { ...section, expected_revision: 1, markdown });
  assert.deepEqual([saved.source_format, saved.prepared_chars], ['engine', markdown.length]);
});

test("a document's slashes are kept as written, each in a literal span", async (t) => {
  const server = await startServer(t);
  const prose = 'IDE/ATA input/output, see https://example.org/a/b';
  const { draft_id } = await server.ok('import_document', { document_path: writePdf('a.pdf', showText(prose)) });
  const { markdown } = await server.ok('read_section', { draft_id, view: 'source' });
  const slash = '\u2063\u2060/\u2063\u2064';
  assert.equal(markdown.trim(), `IDE${slash}ATA input${slash}output, see https://example.org/a/b`);
});

test('a PDF with a scanned page needs allow_partial', async (t) => {
  const server = await startServer(t);
  const document_path = writePdf('mixed.pdf', showText('typed'), SCAN);
  const asked = await server.ok('import_document', { document_path });
  assert.deepEqual([asked.status, asked.warnings], ['confirmation_required', ['pdf_partial_text']]);
  assert.deepEqual((await server.ok('list_drafts')).drafts, []);

  const result = await server.call('import_document', { document_path, allow_partial: true });
  assert.equal(result.structuredContent.status, 'imported');
  assert.equal(result.content.at(-1).text, asked.warning_messages[0]);
});

test('an unreadable document gives a code, and a refused save only its text', async (t) => {
  const server = await startServer(t);
  const large = writeFile('large.pdf', '');
  fs.truncateSync(large, 32 * 2 ** 20 + 1);
  for (const [document_path, code, message] of [
    ['relative.pdf', 'invalid_document_path', /绝对路径/],
    ['/missing.docx', 'invalid_document_path', /绝对路径/],
    ['/old.doc', 'unsupported_document', /另存为/],
    [writeFile('a.txt', 'a'), 'unsupported_document', /^请选择/],
    [writeFile('a.docx', 'a'), 'invalid_document', /./],
    [large, 'upload_limit', /^文件超过 32 MiB/],
    [writePdf('scan.pdf', SCAN), 'no_document_text', /OCR/],
    [writePdf('long.pdf', ...Array(201).fill(showText('a'))), 'page_limit', /^PDF 超过 200 页/],
  ]) {
    const result = await server.call('import_document', { document_path });
    assert.equal(result.isError, true);
    assert.deepEqual(result.structuredContent, { code, message: textOf(result) });
    assert.match(textOf(result), message);
  }

  const document_path = writePdf('a.pdf', showText('a'));
  const result = await server.call('import_document', { document_path, title: 'a'.repeat(151) });
  assert.deepEqual([textOf(result), result.structuredContent], ['Title too long', undefined]);
});
