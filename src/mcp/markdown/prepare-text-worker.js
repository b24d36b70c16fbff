// The text-preparation script of talvine-mcp, run once for each message.
//
// The work is done by the same library that the desktop application uses, which the server offers
// as `talvinePrepareText(text, optionsJson)`. To prepare text in another way, point
// TALVINE_MARKDOWN_WORKER at a script of your own: its `onmessage` must post one reply before it
// returns. docs/mcp-server.md describes the messages.

self.onmessage = ({ data: { text, ...options } }) => {
  postMessage(talvinePrepareText(text, JSON.stringify(options)));
};
